#pragma once
// A BASIC source asset ("*.bas"): the file's bytes unchanged, at most
// TEXT_LIMIT of them, with the outline the coding tips keep of it.
#include <memory>

#include "asset.h"
#include "code_tips.h"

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

    // The text as loaded, NUL-terminated; null when not loaded.
    char* text() const { return text_; }
    const std::shared_ptr<CodeTips>& tips() const { return tips_; }
    bool transferred() const { return transferred_; }
    // Marks the buffer as up to date with the text being edited.
    void transfer();

private:
    bool hasContent() const { return text_ != nullptr; }
    bool serialize(std::string& out) const;

    char* text_ = nullptr;
    bool transferred_ = false;
    std::shared_ptr<CodeTips> tips_;
};
