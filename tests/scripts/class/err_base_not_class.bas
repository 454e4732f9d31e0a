' every base must be a class
n = 1
CLASS derived(n)
ENDCLASS
