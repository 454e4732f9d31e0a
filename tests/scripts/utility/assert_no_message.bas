PRINT "before";
  ASSERT(0.0)
