#pragma once
// Editor plug-ins: scripts that extend an asset editor, each described by an
// entry, and the list of them with the editor context a running plug-in
// reads. The driver asks for the list at its splash and frees it at power
// off; the player offers none, so editor_create_plugin answers null.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "complex_values.h"

class Driver;
class CommandPlugin;
class Disk;
class AssetPaintable;
struct LMPInterpreter;
class EditorPlugins;

class EditorEntry {
public:
    static constexpr std::uint32_t MAGIC = 0x45445452;  // 'EDTR'

    std::uint32_t magic() const { return magic_; }
    std::uint32_t id() const { return id_; }
    void id(std::uint32_t value) { id_ = value; }
    const std::string& path() const { return path_; }
    void path(const char* value) { path_ = value ? value : ""; }
    const std::string& name() const { return name_; }
    void name(const std::string& value) { name_ = value; }
    const std::string& tips() const { return tips_; }
    void tips(const std::string& value) { tips_ = value; }
    std::int32_t category() const { return category_; }
    void category(std::int32_t value) { category_ = value; }
    std::int32_t priority() const { return priority_; }
    void priority(std::int32_t value) { priority_ = value; }
    bool selectionOnly() const { return selectionOnly_; }
    void selectionOnly(bool value) { selectionOnly_ = value; }
    bool squareOnly() const { return squareOnly_; }
    void squareOnly(bool value) { squareOnly_ = value; }
    bool forSprite() const { return forSprite_; }
    void forSprite(bool value) { forSprite_ = value; }
    bool forMap() const { return forMap_; }
    void forMap(bool value) { forMap_ = value; }
    bool forTiles() const { return forTiles_; }
    void forTiles(bool value) { forTiles_ = value; }
    bool forQuantized() const { return forQuantized_; }
    void forQuantized(bool value) { forQuantized_ = value; }

    // Runs this entry's script on the plug-in interpreter of the driver in
    // the list's onDriver.
    void run(EditorPlugins* plugins);

private:
    std::uint32_t magic_ = MAGIC;
    std::uint32_t id_ = 0;
    std::string path_;
    std::string name_;
    std::string tips_;
    std::int32_t category_ = 1;
    std::int32_t priority_ = 100;
    bool selectionOnly_ = false;
    bool squareOnly_ = false;
    bool forSprite_ = true;
    bool forMap_ = true;
    bool forTiles_ = true;
    bool forQuantized_ = true;
};

class EditorPlugins {
public:
    const std::string& pluginDirectory() const { return pluginDirectory_; }
    void pluginDirectory(const std::string& value) { pluginDirectory_ = value; }

    void add(const EditorEntry& entry) { entries_.push_back(entry); }
    bool has(const std::string& name) const;
    void foreach(const std::function<void(EditorEntry&)>& visit);
    int count() const { return (int)entries_.size(); }
    // Drops the entries without a name, sorts the rest (category, priority,
    // name byte by byte, id; stable) and adds each to the counters, which
    // are added to, never reset.
    void seal();

    int forSprite() const { return forSprite_; }
    int forMap() const { return forMap_; }
    int forTiles() const { return forTiles_; }
    int forQuantized() const { return forQuantized_; }
    int forSelection() const { return forSelection_; }
    int forSquare() const { return forSquare_; }
    int optionalSelection() const { return optionalSelection_; }
    int optionalSquare() const { return optionalSquare_; }

    // The context a running plug-in reads.
    EditorEntry* withEntry() const { return withEntry_; }
    void withEntry(EditorEntry* value) { withEntry_ = value; }
    Driver* onDriver() const { return onDriver_; }
    void onDriver(Driver* value) { onDriver_ = value; }
    Disk* onDisk() const { return onDisk_; }
    void onDisk(Disk* value) { onDisk_ = value; }
    AssetPaintable* onAsset() const { return onAsset_; }
    void onAsset(AssetPaintable* value) { onAsset_ = value; }
    const Vec2I* onSelectionBegin() const { return onSelectionBegin_; }
    void onSelectionBegin(const Vec2I* value) { onSelectionBegin_ = value; }
    const Vec2I* onSelectionEnd() const { return onSelectionEnd_; }
    void onSelectionEnd(const Vec2I* value) { onSelectionEnd_ = value; }
    const Vec2I* onCursorPosition() const { return onCursorPosition_; }
    void onCursorPosition(const Vec2I* value) { onCursorPosition_ = value; }
    const Vec2I* onRange() const { return onRange_; }
    void onRange(const Vec2I* value) { onRange_ = value; }
    CommandPlugin* onCommand() const { return onCommand_; }
    void onCommand(CommandPlugin* value) { onCommand_ = value; }
    EditorEntry* onEntry() const { return onEntry_; }
    void onEntry(EditorEntry* value) { onEntry_ = value; }

private:
    std::string pluginDirectory_;
    std::vector<EditorEntry> entries_;
    int forSprite_ = 0, forMap_ = 0, forTiles_ = 0, forQuantized_ = 0;
    int forSelection_ = 0, forSquare_ = 0, optionalSelection_ = 0, optionalSquare_ = 0;
    EditorEntry* withEntry_ = nullptr;
    Driver* onDriver_ = nullptr;
    Disk* onDisk_ = nullptr;
    AssetPaintable* onAsset_ = nullptr;
    const Vec2I* onSelectionBegin_ = nullptr;
    const Vec2I* onSelectionEnd_ = nullptr;
    const Vec2I* onCursorPosition_ = nullptr;
    const Vec2I* onRange_ = nullptr;
    CommandPlugin* onCommand_ = nullptr;
    EditorEntry* onEntry_ = nullptr;
};

// Null in the player: nothing creates editor plug-ins.
EditorPlugins* editor_create_plugin();
// Accepts null.
void editor_destroy_plugin(EditorPlugins* plugins);
// Attaches the plug-ins to the interpreter, runs each entry's script once,
// then seals the list.
void editor_plug(Driver* driver, LMPInterpreter* p, EditorPlugins* plugins);
// Registers nothing.
void use_lib_editor(LMPInterpreter* p, bool first);
