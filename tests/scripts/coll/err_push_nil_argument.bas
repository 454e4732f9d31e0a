' A variable never given a value is refused as the list to push to.
PUSH(nothing, 1)
