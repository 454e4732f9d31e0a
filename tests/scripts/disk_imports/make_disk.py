"""Fills a fresh disk folder with the sources imports.bas imports: one in
the content folder, which imports one of its subfolder."""
import os
import sys

content = os.path.join(sys.argv[1], "content")
os.makedirs(os.path.join(content, "sub"))
with open(os.path.join(content, "helper.bas"), "w") as f:
    f.write('IMPORT "sub/inner"\nDEF helper()\n  RETURN "helper, then " + inner()\nENDDEF\n')
with open(os.path.join(content, "sub", "inner.bas"), "w") as f:
    f.write('DEF inner()\n  RETURN "inner"\nENDDEF\n')
