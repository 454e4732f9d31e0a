DIM ok(2)
ok(1) = 3
PRINT ok(1);
DIM none(0)
PRINT "never";
