#pragma once
// A BASIC source asset ("*.bas"): the file's bytes unchanged, at most
// TEXT_LIMIT of them, with the outline the coding tips keep of it. A front
// end edits the text in an ImGui code editor that the asset then holds;
// without one the asset holds the text as loaded.
#include <memory>

#include "asset.h"
#include "code_tips.h"

namespace ImGui {
class ImCodeEdit;
}

class AssetCode final : public AssetKind<AssetCode, 0> {
public:
    static constexpr std::int64_t BUFFER_SIZE = 1048576;
    static constexpr std::int64_t TEXT_LIMIT = BUFFER_SIZE - 1;

    AssetCode() : tips_(std::make_shared<CodeTips>()) {}
    ~AssetCode() override;

    std::int64_t size() override { return BUFFER_SIZE; }
    void dirty(bool value) override;
    using AssetKind::dirty;
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    // The text as loaded, NUL-terminated (after a transfer, the editor's
    // text in lower case); null when not loaded.
    char* text() const { return text_; }
    // The editor holding the text, made with lmp_new by the front end; the
    // asset owns it from here on.
    ImGui::ImCodeEdit* widget() const { return widget_; }
    void widget(ImGui::ImCodeEdit* editor);
    const std::shared_ptr<CodeTips>& tips() const { return tips_; }
    bool transferred() const { return transferred_; }
    // Copies the editor's text into the buffer in lower case, once per
    // change.
    void transfer();

private:
    bool hasContent() const { return text_ || widget_; }
    bool serialize(std::string& out) const;
    void destroyWidget();

    char* text_ = nullptr;
    ImGui::ImCodeEdit* widget_ = nullptr;
    bool transferred_ = false;
    std::shared_ptr<CodeTips> tips_;
};
