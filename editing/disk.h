#pragma once
// A disk: a folder whose "content" subfolder holds a program's sources,
// assets and meta data ("info.json"). `Disk` is the in-memory handle of one
// disk: the player reads its meta data, title, entry source and sticker;
// editing tools also write the meta data, keep the disk's assets, make,
// rename and remove disks, pack a disk into its export package and back,
// and keep a small store of per-disk settings beside the content folder.
//
// Nothing here locks: a handle is used by one thread at a time, and the
// disks root is a process-wide value without a lock.
#include <functional>
#include <map>
#include <string>

#include "driver_types.h"
#include "guid.h"

class Archive;
class Asset;
class AssetCode;
class AssetPalette;
class AssetTiles;
class Bytes;
class DirectoryInfo;
class DirectoryInfos;
class Driver;
class FileInfo;
class Image;
class Persist;

class Disk {
public:
    // Usage flags: give the disk a new identity at its next touch; the disk
    // was changed.
    static constexpr unsigned USAGE_RENEW_IDENTITY = 1;
    static constexpr unsigned USAGE_MODIFIED = 32768;

    // Opens the folder `dir`, making its "content" subfolder when missing.
    Disk(const char* name, const char* dir);
    // Saves and destroys the assets still held.
    ~Disk();
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    // Reads "info.json" when there is one and, with a driver, the sticker.
    Disk* load(Driver* driver);
    // Reads an "info.json" file into the meta fields: the text fields,
    // controls and entries are emptied first, then set from the members
    // of the accepted type; an identity that is not valid afterwards is
    // replaced by a new one. False, with those fields left empty, for a
    // parse error (its message printed) or a root that is not an object.
    bool metaInfo(FileInfo* file);
    // The same reader over text in memory.
    bool metaInfo(const std::string& text);
    // Writes the meta fields to "info.json" of the content folder as
    // compact JSON, replacing the file whole; false, with the old file left
    // as it was, when it cannot be written.
    bool save();

    const std::string& title() const { return title_; }
    // Sets the title and the short title: the title itself below a width of
    // 20 (characters above U+0100 count 2), else its first characters up to
    // a width of 16 or 17 and "...". A title that is not UTF-8 is its own
    // short title.
    void title(const std::string& text);
    const std::string& shortTitle() const { return shortTitle_; }

    // The full path of the entry source, with its file name and extension
    // in entryName: the main entry when that file exists, else "main.bas"
    // of the content folder, else its first "*.bas"; empty (and entryName
    // empty) when there is none. A disk names only its own files: one that
    // lies outside the content folder (through "..", or a link to
    // elsewhere) is told on standard error and taken as missing.
    std::string mainEntry(std::string& entryName);
    Disk* mainEntry(const std::string& file);

    // The sticker surface of the record itself; the disk never releases its
    // texture, which stays the caller's business.
    DriverSurface& sticker() { return stickerSurface_; }
    // Decodes a picture file as the sticker surface (a 160 x 128 picture
    // takes the rounded sticker mask's alpha); false when it does not decode.
    bool sticker(Driver* driver, FileInfo* file);
    // Stores the picture as the sticker file (PNG, under the sticker name,
    // "sticker.png" when there is none) and loads it.
    bool sticker(Driver* driver, Image* image);

    std::string assetPath(const std::string& name) const;

    // The disks root, where the user's disks live: "ORVANE" in the
    // documents folder unless set; a null path forgets what was set.
    static void diskDirectory(const char* path);
    static std::string diskDirectory();
    // The root's direct subfolders, the root made when missing; the caller
    // releases the list with directory_infos_destroy.
    static DirectoryInfos* disks();

    // Editing. Templates are looked up in "templates/" of the working
    // directory; missing ones are passed over.
    Disk* create(Driver* driver);
    // The whole disk folder to the desktop trash, else deleted.
    bool remove();
    // Sets the title; the folder keeps its name.
    bool rename(const char* name);
    // Marks the disk modified, first giving it a new identity when asked to
    // by its usage flags.
    Disk* touch();
    Disk* dismount();
    Disk* openForEditing() { return this; }
    void closeAfterEditing();
    // The next number of the editing counter, for an asset begun for
    // editing.
    int nextEditingOrder() { return ++editingCounter_; }
    // Removes the working files beside the content folder and forgets the
    // settings.
    Disk* cleanup();

    // Assets, by name (file name with extension). The disk owns them; an
    // entry may hold null (an asset that could not be made), which walks
    // report on standard error and pass over.
    Disk* loadAssets();
    Disk* saveAssets();
    Disk* unloadAssets(bool save, bool destroy);
    // In name order, or (sorted) the most recently begun for editing first
    // and assets never begun last; stops when fn answers false.
    void foreachAssets(std::function<bool(Asset*)> fn, bool sorted);
    // Destroys an asset held under that name before.
    void addAsset(const std::string& name, Asset* asset);
    bool removeAsset(const std::string& name, bool destroy);
    bool renameAsset(const std::string& name, const char* newName);
    Asset* getAsset(const std::string& name) const;
    AssetCode* getMainCodeAsset();
    AssetPalette* getOrCreateMainPaletteAsset();
    AssetTiles* getOrCreateMainTilesAsset(int width, int height);

    // The export package: "info.json", the sticker, the assets in name
    // order, then the content folder's "*.sf2", "*.mid" and "*.data" files,
    // staged as "exported.q7" in the disk folder. Null when any step failed;
    // the caller releases the bytes with bytes_destroy.
    Bytes* pack();
    // Extracts a package into the content folder (other files stay); entries
    // whose names are absolute or climb out of the folder are not written.
    bool unpack(Bytes* data);
    // The "ugcid", "uid" and "title" of a package's "info.json", each left
    // as passed when missing or of another type.
    static void unpack(Bytes* data, unsigned long& ugcid, xg::Guid& uid, std::string& title);
    // The same from the "info.json" directly inside `dir`; 0, no identity
    // and an empty title when there is none.
    static void unpack(const char* dir, unsigned long& ugcid, xg::Guid& uid, std::string& title);

    // Per-disk settings, "persistence_disk.json" beside the content folder.
    // The driver only lends its interpreter to the store (null for none).
    void loadPersist(Driver* driver);
    // False when the file could not be written (the old one then stays).
    bool savePersist(Driver* driver);
    // Null when the setting is missing; the text changes with the next set.
    const char* get(const char* section, const char* key);
    // A missing setting is stored with the default's text.
    bool get(const char* section, const char* key, bool defaultValue);
    int get(const char* section, const char* key, int defaultValue);
    unsigned long get(const char* section, const char* key, unsigned long defaultValue);
    float get(const char* section, const char* key, float defaultValue);
    void set(const char* section, const char* key, bool value);
    void set(const char* section, const char* key, int value);
    void set(const char* section, const char* key, unsigned long value);
    void set(const char* section, const char* key, float value);

    const std::string& name() const { return name_; }
    DirectoryInfo* directory() const { return directory_; }
    DirectoryInfo* content() const { return content_; }
    unsigned lang() const { return lang_; }
    unsigned usage() const { return usage_; }
    unsigned long ugcid() const { return ugcid_; }
    const xg::Guid& uid() const { return uid_; }
    const std::string& stickerName() const { return stickerName_; }
    const std::string& description() const { return description_; }
    const std::string& author() const { return author_; }
    const std::string& version() const { return version_; }
    const std::string& genre() const { return genre_; }
    const std::string& email() const { return email_; }
    const std::string& url() const { return url_; }
    unsigned long creation() const { return creation_; }
    const std::map<std::string, std::string>& controls() const { return controls_; }
    const std::string& mainEntryFile() const { return mainEntry_; }
    const std::string& editorEntry() const { return editorEntry_; }

private:
    // The "info.json" reader and writer.
    friend struct DiskMeta;

    // Adds every part of the package and finishes the archive; false when
    // a part that is there could not be added.
    bool packInto(Archive* archive);

    std::string entryAt(const std::string& path, const std::string& name, std::string& entryName) const;
    std::string settingKey(const char* section, const char* key) const;
    std::string persistPath() const;

    std::string name_;
    DirectoryInfo* directory_ = nullptr;
    DirectoryInfo* content_ = nullptr;
    Persist* settingsStore_ = nullptr;
    std::map<std::string, std::string> settings_;
    unsigned lang_ = 1;
    unsigned usage_ = 0;
    unsigned long ugcid_ = 0;
    xg::Guid uid_;
    std::string stickerName_;
    std::string title_;
    std::string description_;
    std::string author_;
    std::string version_;
    std::string genre_;
    std::string email_;
    std::string url_;
    unsigned long creation_ = 0;
    std::map<std::string, std::string> controls_;
    std::string mainEntry_ = "main.bas";
    std::string editorEntry_;
    DriverSurface stickerSurface_{};
    std::string shortTitle_;
    std::map<std::string, Asset*> assets_;
    int editingCounter_ = 0;
};

// A new handle for the folder `dir`, in the wrapper's memory: null for an
// existing folder that is empty or holds no file matching "*.*" anywhere
// below it, a missing folder that cannot be made, or no memory. A missing
// folder is made.
Disk* disk_create(const char* name, const char* dir);
void disk_destroy(Disk* disk);

// The line on standard error for a file a disk names that lies outside its
// content folder, and so is taken as missing: what it is ("entry"), its
// name as the disk gives it, and the content folder.
void disk_report_outside(const char* what, const std::string& name, const std::string& content);

// A title as one safe folder name: "/", "\" and NUL become "_", at most 255
// bytes cut on a character boundary, and an empty name, "." and ".." become
// "_".
std::string disk_folder_name(const std::string& title);
