#pragma once
// The editing model's assets: one object per asset file of a disk's content
// folder, bound to its file and named after it. Content is read by load,
// dropped by unload and written back by save in exactly the form the player
// reads. Saving never loses a file: the new bytes replace the old file whole
// or not at all, and a file that did not load whole is never written over.
//
// Assets live in the wrapper's memory and are destroyed only through the
// deleter their dtor() returns (Asset::destroy).
#include <cstdint>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "lmp_interpreter.h"

class CommandQueue;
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
    virtual std::int64_t size() { return 0; }
    virtual bool editing() const { return editing_; }
    // With a disk, takes the disk's next editing number as this asset's
    // editing order, also when editing already.
    virtual void beginEditing(Disk* disk);
    virtual void endEditing();
    virtual bool dirty() const { return dirty_; }
    virtual void dirty(bool value) { dirty_ = value; }
    // Makes a new empty file at path and binds to it; false, changing
    // nothing, when a file is there already or cannot be made.
    virtual bool create(const char* path);
    // The file to the desktop trash (else deleted), then unbound.
    virtual bool remove();
    // The file takes the base of name and keeps its own extension; the asset
    // takes name as given.
    virtual bool rename(const char* name);
    // Binds to path, whether or not a file is there; reads nothing.
    virtual bool open(const char* path);
    virtual bool close() { return true; }
    virtual bool load() { return false; }
    virtual bool unload() { return false; }
    // Writes the asset when it has content that changed, touching the disk
    // first; with unload, then drops the content. False, keeping the old
    // file, the content and the dirty flag, when the file was not written.
    virtual bool save(Disk*, bool unload) {
        if (unload) this->unload();
        return true;
    }

    static void destroy(Asset& asset) { asset.dtor()(&asset); }

    // The file name with its extension ("main.palette").
    const std::string& name() const { return name_; }
    // Null until bound.
    FileInfo* file() const { return file_; }
    bool mainFlag() const { return main_; }
    void mainFlag(bool value) { main_ = value; }
    // -1 until the asset is first begun for editing with a disk.
    int editingOrder() const { return editingOrder_; }
    // The undo history while editing; null until the commands exist.
    CommandQueue* commands() const { return commands_; }
    // False after a load that read less than the whole file: such a file is
    // never written over.
    bool loadedWhole() const { return loadedWhole_; }

protected:
    // The save every kind shares: nothing to do without content or when
    // clean; otherwise serialize, then replace the file.
    bool saveContent(Disk* disk, bool unload, bool hasContent, const std::function<bool(std::string&)>& serialize);
    // A load begins whole; these end it. A failure marks the asset dirty so
    // that the next save writes a valid file, unless the file held something
    // that was not read: then the file is left alone.
    void loadBegun() { loadedWhole_ = true; }
    void loadSucceeded() { dirty(false); }
    void loadFailed(const std::string& text) {
        if (!text.empty()) loadedWhole_ = false;
        dirty(true);
    }
    void loadCut() { loadedWhole_ = false; }
    // The file read as a JSON object into `doc`, its text into `text`. False
    // when nothing is left for the kind to read: an empty file or `{}` end
    // the load as a success, a text that is no JSON object as a failure.
    bool loadJsonMembers(std::string& text, rapidjson::Document& doc);

private:
    void bind(FileInfo* file);
    void unbind();

    std::string name_;
    FileInfo* file_ = nullptr;
    bool main_ = false;
    bool editing_ = false;
    int editingOrder_ = -1;
    bool dirty_ = false;
    CommandQueue* commands_ = nullptr;
    bool loadedWhole_ = true;
};

// One kind: its type code, its factory and its deleter. A kind with a
// display surface of its own gives it back before it is destroyed.
template <typename Kind, int Code, typename Base = Asset>
class AssetKind : public Base {
public:
    static constexpr int TYPE = Code;

    // Null when memory cannot be had.
    static Kind* create() { return lmp_new<Kind>(); }

    Asset::Deleter dtor() override {
        return [](Asset* asset) {
            Kind* kind = dynamic_cast<Kind*>(asset);
            if constexpr (requires { kind->dropSurface(); }) kind->dropSurface();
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
        if (made) Asset::destroy(*made);
        return nullptr;
    }
};
