"""same_picture.py SHOT REFERENCE: exit 0 when the two pictures have the
same size and no channel of any pixel differs by more than one level.

The document window is composed by Mesa's software GL, whose JIT rounds the
blend of an anti-aliased edge (the resize grip's diagonal) one level apart
on processors with other vector instructions; anything the viewer lays out
or colours differs by far more than that."""
import sys

from PIL import Image, ImageChops

shot, reference = (Image.open(path).convert("RGBA") for path in sys.argv[1:3])
if shot.size != reference.size:
    sys.exit(1)
extrema = ImageChops.difference(shot, reference).getextrema()
sys.exit(0 if max(high for _, high in extrema) <= 1 else 1)
