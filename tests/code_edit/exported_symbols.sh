#!/bin/sh
# The player exports the code-edit control's open and close in its dynamic
# symbol table for plugins built apart, and the whole code editor with its
# ImGui twin's frame for an editor front end.
binary="$1"
symbols=$(nm -DC --defined-only "$binary") || { echo "cannot read $binary"; exit 1; }
status=0
for name in 'driver_sdl_code_edit_open' 'driver_sdl_code_edit_close' \
    'ImGui::ImCodeEdit::Render(char const*, ImVec2 const&, bool)'; do
    printf '%s\n' "$symbols" | grep -qF "$name" || { echo "not exported: $name"; status=1; }
done
exit $status
