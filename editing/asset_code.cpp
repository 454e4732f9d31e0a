/*
 * Moves BASIC text between the file, a fixed buffer and the editor. load fills the buffer; once an
 * editor is attached, its text is what save writes, while transfer refreshes the buffer with a
 * lower-case copy. Marking the asset dirty lets the next transfer copy again.
 */
#include "asset_code.h"

#include <algorithm>
#include <cstring>

#include "file.h"
#include "file_info.h"
#include "imgui_code_edit.h"
#include "text.h"

AssetCode::~AssetCode() {
    lmp_push_mem(text_);
    destroyWidget();
}

void AssetCode::widget(ImGui::ImCodeEdit* editor) {
    if (editor == widget_) return;
    destroyWidget();
    widget_ = editor;
}

void AssetCode::destroyWidget() { lmp_delete(widget_); }

void AssetCode::dirty(bool value) {
    Asset::dirty(value);
    if (value) transferred_ = false;
}

void AssetCode::transfer() {
    if (transferred_) return;
    if (widget_ && text_) {
        std::string text = widget_->GetText();
        // Clipped to 1048575 bytes, leaving the buffer's last byte for the NUL.
        std::size_t length = std::min<std::size_t>(text.size(), (std::size_t)TEXT_LIMIT);
        std::memcpy(text_, text.data(), length);
        text_[length] = '\0';
        Text::toLowerCase(text_, length);
    }
    transferred_ = true;
}

// Reads at most TEXT_LIMIT bytes; a longer file, or one holding a NUL
// byte, is not read whole.
bool AssetCode::load() {
    if (hasContent()) return true;
    text_ = lmp_pop_zeroed_mem((unsigned)BUFFER_SIZE);
    if (!text_) return true;
    loadBegun();
    File* source = file() ? file_create() : nullptr;
    if (source && source->open(file()->fullPath().c_str(), "rb", nullptr)) {
        long length = source->length();
        std::size_t read = source->read(text_, (std::size_t)TEXT_LIMIT);
        // A file of 1048580 bytes leaves 5 unread. loadSucceeded below clears only the dirty flag,
        // so a later edit still cannot be saved over the file.
        if (length > (long)read || std::memchr(text_, 0, read)) loadCut();
        source->close();
    }
    if (source) file_destroy(source);
    loadSucceeded();
    return true;
}

bool AssetCode::unload() {
    lmp_push_mem(text_);
    text_ = nullptr;
    destroyWidget();
    return true;
}

bool AssetCode::serialize(std::string& out) const {
    out = widget_ ? widget_->GetText() : std::string(text_);
    return true;
}

// The editor hears that its changes are saved only once the file holds
// them.
bool AssetCode::save(Disk* disk, bool unload) {
    // Noted now, because saveContent clears the dirty flag; it is also told not to unload, since
    // the editor is needed afterwards.
    bool writing = dirty() && hasContent();
    if (!saveContent(disk, false, hasContent(), [this](std::string& out) { return serialize(out); })) return false;
    if (writing && widget_) {
        transfer();
        widget_->SetChangesSaved();
    }
    if (unload) this->unload();
    return true;
}
