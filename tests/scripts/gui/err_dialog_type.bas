' A filter must be a text; the popping step's error stands and no dialog runs.
f = open_file_dialog(1)
