' What err_import_with_extension.bas must not import.
DEF wrongly_imported()
    RETURN 1
ENDDEF
