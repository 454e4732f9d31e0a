#pragma once
// The editing model's assets as the disk sees them: one object per asset
// file of a disk's content folder, bound to its file and named after it.
// These kinds hold no content of their own yet (nothing is loaded, so
// nothing is ever written back); the disk programs against this interface
// only, so the kinds can gain their content without the disk changing.
//
// Assets live in the wrapper's memory and are destroyed only through the
// deleter their dtor() returns (Asset::destroy).
#include <functional>
#include <string>

#include "lmp_interpreter.h"

class Disk;
class FileInfo;

class Asset {
public:
    using Deleter = std::function<void(Asset*)>;

    Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    virtual ~Asset();

    virtual Deleter dtor() = 0;
    virtual int type() const = 0;
    virtual bool editing() const { return editing_; }
    // With a disk, takes the disk's next editing number as this asset's
    // editing order, also when editing already.
    virtual void beginEditing(Disk* disk);
    virtual void endEditing() { editing_ = false; }
    virtual bool dirty() const { return dirty_; }
    virtual void dirty(bool value) { dirty_ = value; }
    // Makes a new empty file at path and binds to it; false, changing
    // nothing, when a file is there already or cannot be made.
    virtual bool create(const char* path);
    // Binds to path, whether or not a file is there; reads nothing.
    virtual bool open(const char* path);
    virtual bool close() { return true; }
    virtual bool load() { return false; }
    virtual bool unload() { return false; }
    // Writes the asset when it has content that changed, touching the disk
    // first; with unload, then drops the content.
    virtual bool save(Disk* disk, bool unload);

    static void destroy(Asset& asset) { asset.dtor()(&asset); }

    // The file name with its extension ("main.palette").
    const std::string& name() const { return name_; }
    // Null until bound.
    FileInfo* file() const { return file_; }
    bool mainFlag() const { return main_; }
    void mainFlag(bool value) { main_ = value; }
    // -1 until the asset is first begun for editing with a disk.
    int editingOrder() const { return editingOrder_; }

private:
    void bind(FileInfo* file);

    std::string name_;
    FileInfo* file_ = nullptr;
    bool main_ = false;
    bool editing_ = false;
    int editingOrder_ = -1;
    bool dirty_ = false;
};

// One kind: its type code, its factory and its deleter.
template <typename Kind, int Code>
class AssetKind : public Asset {
public:
    static constexpr int TYPE = Code;

    // Null when memory cannot be had.
    static Kind* create() { return lmp_new<Kind>(); }

    Deleter dtor() override {
        return [](Asset* asset) {
            Kind* kind = dynamic_cast<Kind*>(asset);
            lmp_delete(kind);
        };
    }
    int type() const override { return Code; }
    using Asset::create;

protected:
    // A new asset whose file is made at path, then loaded; null when the
    // file exists already or cannot be made.
    static Kind* createAt(Kind* made, const char* path) {
        if (made && made->create(path)) {
            made->load();
            return made;
        }
        if (made) destroy(*made);
        return nullptr;
    }
};

class AssetCode final : public AssetKind<AssetCode, 0> {};

class AssetPalette final : public AssetKind<AssetPalette, 1> {
public:
    explicit AssetPalette(unsigned long count = 16) : count_(count) {}

    using AssetKind::create;
    static AssetPalette* create(unsigned long count) { return lmp_new<AssetPalette>(count); }
    static AssetPalette* create(unsigned long count, const char* path) { return createAt(create(count), path); }

    unsigned long count() const { return count_; }

private:
    unsigned long count_;
};

class AssetSprite final : public AssetKind<AssetSprite, 2> {};

class AssetTiles final : public AssetKind<AssetTiles, 3> {
public:
    AssetTiles(int width = 64, int height = 240) : width_(width), height_(height) {}

    using AssetKind::create;
    static AssetTiles* create(int width, int height, const char* path) {
        return createAt(lmp_new<AssetTiles>(width, height), path);
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
};

class AssetMap final : public AssetKind<AssetMap, 4> {};

class AssetQuantized final : public AssetKind<AssetQuantized, 5> {};
