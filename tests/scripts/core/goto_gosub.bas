top_of_program:
passes = passes + 1
PRINT "pass ", passes;
IF passes < 2 THEN GOTO top_of_program
n = 0
count_again:
n = n + 1
IF n < 3 THEN GOTO count_again
PRINT "n = ", n;
GOTO skip_ahead
PRINT "never";
skip_ahead:
GOSUB say_hello : PRINT "after the call on the same line";
GOSUB say_twice
PRINT "back at the top";
END
say_hello:
  PRINT "hello";
  RETURN
say_twice:
  GOSUB say_hello
  GOSUB say_hello
  RETURN
