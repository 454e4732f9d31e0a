' With a disk, IMPORT finds its sources in the disk's content folder, as the
' player's does, also for a source imported by an imported one.
IMPORT "helper"
PRINT helper();
