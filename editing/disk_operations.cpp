// The editing side of a disk: templates, trash, title, touch, the working
// files, and the assets the disk keeps for its content folder's files.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "asset_kinds.h"
#include "auto_release.h"
#include "disk.h"
#include "file_info.h"
#include "path.h"

namespace {

using FilesGuard = LMPAutoRelease<FileInfos>;

// The asset kinds a content file's pattern stands for, in the order they
// are registered.
struct AssetPattern {
    const char* pattern;
    Asset* (*make)();
};

// Each lambda casts to Asset* because a lambda converts only to a function pointer with exactly
// its own return type.
const AssetPattern ASSET_PATTERNS[] = {
    {"*.bas", [] { return static_cast<Asset*>(AssetCode::create()); }},
    {"*.palette", [] { return static_cast<Asset*>(AssetPalette::create(16ul)); }},
    {"*.sprite", [] { return static_cast<Asset*>(AssetSprite::create()); }},
    {"*.tiles", [] { return static_cast<Asset*>(AssetTiles::create()); }},
    {"*.map", [] { return static_cast<Asset*>(AssetMap::create()); }},
    {"*.quantized", [] { return static_cast<Asset*>(AssetQuantized::create()); }},
};

void report_missing(const std::string& name) { std::fprintf(stderr, "Missing asset \"%s\".\n", name.c_str()); }

}  // namespace

// Only the files are placed here; they turn into assets when loadAssets finds them by their
// patterns.
Disk* Disk::create(Driver*) {
    Path::copyFile("templates/main.bas", assetPath("main.bas").c_str());
    Path::copyFile("templates/main.palette", assetPath("main.palette").c_str());
    return this;
}

bool Disk::remove() { return directory_->remove(true); }

bool Disk::rename(const char* name) {
    // A null name gives an empty title. The change reaches "info.json" only with the next save.
    title(name ? name : "");
    return true;
}

Disk* Disk::touch() {
    // Clearing usage_ also drops the renewal flag, so a new identity is made once and not at every
    // touch. After a renewal, usage_ equals USAGE_MODIFIED alone.
    if (usage_ & USAGE_RENEW_IDENTITY) {
        usage_ = 0;
        uid_ = xg::Guid::make();
    }
    usage_ |= USAGE_MODIFIED;
    return this;
}

Disk* Disk::dismount() {
    // The uid stays, so the disk is still the same one locally.
    ugcid_ = 0;
    return this;
}

void Disk::closeAfterEditing() {
    foreachAssets(
        [](Asset* asset) {
            asset->endEditing();
            return true;
        },
        false);
}

Disk* Disk::cleanup() {
    FileInfos* files = nullptr;
    // This listing covers the disk's own folder, where the settings file and a staged package lie.
    // The settings in memory are cleared along with them, or the next savePersist would write them
    // back.
    FilesGuard guard(directory_->getFiles("*", false), file_infos_destroy, &files);
    if (files) files->foreach([](FileInfo* file) { file->remove(true); });
    settings_.clear();
    return this;
}

Disk* Disk::loadAssets() {
    for (const AssetPattern& kind : ASSET_PATTERNS) {
        FileInfos* files = nullptr;
        FilesGuard guard(content_->getFiles(kind.pattern, false), file_infos_destroy, &files);
        if (!files) continue;
        files->foreach([this, &kind](FileInfo* file) {
            std::string name = file->fileName() + "." + file->extName();
            // Names already registered keep their asset, so a repeated call only adds files that
            // are new. A name registered with a null asset is tried again.
            if (getAsset(name)) return;
            Asset* asset = kind.make();
            // If no asset could be made, null is registered all the same, and later walks report
            // the name as missing.
            if (asset) asset->open(file->fullPath().c_str());
            addAsset(name, asset);
        });
    }
    return this;
}

Disk* Disk::saveAssets() {
    foreachAssets(
        [this](Asset* asset) {
            asset->save(this, false);
            return true;
        },
        false);
    return this;
}

// Without destroy the entries stay registered and their assets are merely saved or unloaded. With
// destroy, pointers handed out earlier by getAsset become invalid.
Disk* Disk::unloadAssets(bool save, bool destroy) {
    for (auto& [name, asset] : assets_) {
        if (!asset) {
            report_missing(name);
            continue;
        }
        if (save)
            asset->save(this, true);
        else
            asset->unload();
        if (destroy) {
            asset->close();
            Asset::destroy(*asset);
        }
    }
    // The map is emptied after the loop because erasing an entry inside it would invalidate the
    // iteration.
    if (destroy) assets_.clear();
    editingCounter_ = 0;
    return this;
}

// Calls fn for each asset until it answers false. Null entries are reported and never reach fn, so
// callbacks need no null test. The unsorted walk runs over the map itself, so fn must not add or
// remove assets.
void Disk::foreachAssets(std::function<bool(Asset*)> fn, bool sorted) {
    if (!sorted) {
        for (auto& [name, asset] : assets_) {
            if (!asset)
                report_missing(name);
            else if (!fn(asset))
                return;
        }
        return;
    }
    std::vector<Asset*> order;
    for (auto& entry : assets_) order.push_back(entry.second);
    // Nulls come first, then higher editing orders before lower ones: 1, null, 3 becomes null, 3,
    // 1. The null cases keep the ordering consistent, and equal orders stay in map order.
    std::stable_sort(order.begin(), order.end(), [](const Asset* a, const Asset* b) {
        if (!a || !b) return !a && b;
        return a->editingOrder() > b->editingOrder();
    });
    for (Asset* asset : order) {
        if (!asset)
            std::fprintf(stderr, "Missing asset.\n");
        else if (!fn(asset))
            return;
    }
}

void Disk::addAsset(const std::string& name, Asset* asset) {
    auto found = assets_.find(name);
    // The disk owns its assets, so the one replaced is destroyed. Registering the same pointer
    // again must not destroy it, hence the comparison.
    if (found != assets_.end() && found->second && found->second != asset) Asset::destroy(*found->second);
    assets_[name] = asset;
}

bool Disk::removeAsset(const std::string& name, bool destroy) {
    auto found = assets_.find(name);
    if (found == assets_.end()) return false;
    // With destroy false the entry goes but the asset lives on, and the caller has to look after
    // it.
    if (destroy && found->second) Asset::destroy(*found->second);
    assets_.erase(found);
    return true;
}

bool Disk::renameAsset(const std::string& name, const char* newName) {
    auto found = assets_.find(name);
    if (found == assets_.end() || !newName) return false;
    Asset* asset = found->second;
    // The old entry goes first, so renaming to the same name works. If another asset holds the new
    // name, addAsset destroys that one.
    assets_.erase(found);
    addAsset(newName, asset);
    return true;
}

Asset* Disk::getAsset(const std::string& name) const {
    auto found = assets_.find(name);
    return found == assets_.end() ? nullptr : found->second;
}

AssetCode* Disk::getMainCodeAsset() {
    Asset* main = nullptr;
    foreachAssets(
        [&main](Asset* asset) {
            if (asset->mainFlag()) main = asset;
            // Stops at the first asset with the main flag. The cast below answers null when there
            // is none or when it is no code asset.
            return !main;
        },
        false);
    return dynamic_cast<AssetCode*>(main);
}

AssetPalette* Disk::getOrCreateMainPaletteAsset() {
    // count also finds a name registered with null, so such an entry answers null and no new
    // palette is made. An asset of another type under this name answers null as well.
    if (assets_.count("main.palette")) return dynamic_cast<AssetPalette*>(getAsset("main.palette"));
    AssetPalette* palette = AssetPalette::create(16ul, assetPath("main.palette").c_str());
    addAsset("main.palette", palette);
    return palette;
}

AssetTiles* Disk::getOrCreateMainTilesAsset(int width, int height) {
    if (assets_.count("main.tiles")) return dynamic_cast<AssetTiles*>(getAsset("main.tiles"));
    std::string path = assetPath("main.tiles");
    AssetTiles* tiles = nullptr;
    // A size picks a template: 8 and 16 copy "templates/main8x16.tiles" to the asset's path, which
    // is then opened. If either is below 1, the asset is created without a template.
    if (width >= 1 && height >= 1) {
        // Two ten-digit sizes make 41 characters and the terminator, so 64 is enough.
        char source[64];
        std::snprintf(source, sizeof source, "templates/main%dx%d.tiles", width, height);
        Path::copyFile(source, path.c_str());
        tiles = AssetTiles::create();
        if (tiles) tiles->open(path.c_str());
    } else {
        tiles = AssetTiles::create(64, 240, path.c_str());
    }
    addAsset("main.tiles", tiles);
    return tiles;
}
