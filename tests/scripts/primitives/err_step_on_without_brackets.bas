' step_on takes its argument in brackets.
g = step_on(100)
g = step_on 100
