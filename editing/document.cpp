/*
 * Shows a Markdown file in an ImGui window and parses its text again for each frame in which the
 * window is drawn. show loads the file, takes out its comments and marks the document as shown;
 * update then draws it through the md4c callbacks, which get their state from a Tag. A path left
 * in pendingPath_ replaces the document at the start of the next drawing. hide drops the text and
 * the images and makes the document ready for another show.
 */
#include "document.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "document_impl.h"
#include "driver.h"
#include "driver_sdl_assets.h"
#include "file.h"
#include "file_info.h"
#include "lib_system.h"
#include "lmp_interpreter.h"

namespace {

const char* const UntitledTitle = "Document";
const unsigned TablesOnly = MD_FLAG_TABLES;

bool loadSurface(Driver* driver, DriverSurface* out, const char* path) {
    return driver_sdl_surface_load_from_file(driver, out, path, false, true);
}

void destroySurface(DriverSurface& surface) {
    DriverManager* manager = DriverManager::instance();
    // Without a manager or a main driver there is nothing to destroy the surface with, so the call
    // does nothing.
    Driver* main = manager ? manager->getMain() : nullptr;
    if (main) main->destroySurface(surface);
}

// One pass that keeps what lies outside complete comments; an unterminated
// "<!--" keeps the rest of the text.
std::string withoutComments(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t open = text.find("<!--", from);
        // For "a<!--b-->c" open is 1 and close is 6, so "a" is kept and the search goes on from 9.
        // The end is looked for from the opening itself, so "<!-->" counts as a complete comment.
        std::size_t close = open == std::string::npos ? open : text.find("-->", open);
        if (close == std::string::npos) break;
        kept.append(text, from, open - from);
        from = close + 3;
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

// The bytes up to the first NUL, or empty when the file cannot be read.
std::string readUpToNul(File* file) {
    long length = file->length();
    if (length < 0) return std::string();
    // The extra zeroed byte ends the text even when the file holds no NUL, and zeroed memory does
    // the same after a short read.
    char* buffer = lmp_pop_zeroed_mem((unsigned)length + 1);
    if (!buffer) return std::string();
    file->read(buffer, (std::size_t)length);
    std::string text(buffer);
    lmp_push_mem(buffer);
    return text;
}

std::string titleOf(const char* path) {
    FileInfo* info = file_info_create(path);
    if (!info) return std::string();
    std::string title = info->fileName();
    file_info_destroy(info);
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    if (!title.empty()) title[0] = (char)std::toupper((unsigned char)title[0]);
    return title;
}

}  // namespace

DocumentServices document_default_services() { return DocumentServices{loadSurface, destroySurface, system_surf}; }

DocumentImpl::DocumentImpl() {
    parser_ = MD_PARSER{};
    parser_.abi_version = 0;
    parser_.flags = TablesOnly;
    parser_.enter_block = enterBlock;
    parser_.leave_block = leaveBlock;
    parser_.enter_span = enterSpanCallback;
    parser_.leave_span = leaveSpan;
    parser_.text = textCallback;
    parser_.debug_log = debugLog;
    parser_.syntax = nullptr;
}

DocumentImpl::~DocumentImpl() { hide(); }

void DocumentImpl::show(const char* path, DocumentListener* listener, bool flag) {
    // A document that is already shown ignores the call, so switching to another file takes a hide
    // first.
    if (shown()) return;
    listener_ = listener;
    flag_ = flag;
    shownState_ = 1;
    codeBlocks_.clear();
    tables_.clear();
    load(path);
}

// When the file cannot be opened, the content and title stay empty and the window still appears,
// under the fallback title.
void DocumentImpl::load(const char* path) {
    File* file = file_create();
    if (!file) return;
    if (file->open(path, "rb", nullptr)) {
        content_ = withoutComments(readUpToNul(file));
        title_ = titleOf(path);
        file->close();
    }
    file_destroy(file);
}

void DocumentImpl::hide() {
    if (!shown()) return;
    listener_ = nullptr;
    shownState_ = 0;
    title_.clear();
    content_.clear();
    codeBlocks_.clear();
    tables_.clear();
    releaseImages();
}

void DocumentImpl::releaseImages() {
    // Only surfaces with makeId set are handed to the service, but every entry is dropped.
    for (auto& entry : images_)
        if (entry.second.makeId) services_.destroySurface(entry.second);
    images_.clear();
}

void DocumentImpl::update(Driver* driver, Gui* gui) {
    if (!shown()) return;
    ImGuiIO& io = ImGui::GetIO();
    float scale = io.FontGlobalScale;
    if (front_) {
        front_ = false;
        ImGui::SetNextWindowFocus();
    }
    ImGuiCond placing = ImGuiCond_Appearing;
    // show sets the state to 1; two updates raise it to 2 and 3 and centre the window each time.
    // From then on it is placed only when it appears, so the user can move it.
    if (shownState_ <= 2) {
        ++shownState_;
        placing = ImGuiCond_Always;
    }
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), placing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(320, 240), ImVec2(1e10f, 1e10f));
    // The window grows with the font scale up to 3: scale 2 gives 1200 x 800, and 3 or more gives
    // 1800 x 1200.
    float m = std::min(scale, 3.0f);
    ImGui::SetNextWindowSize(ImVec2(600 * m, 400 * m), ImGuiCond_Appearing);
    const char* name = title_.empty() ? UntitledTitle : title_.c_str();
    if (!ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar)) {
        // ImGui wants End after every Begin, even one that answers false.
        ImGui::End();
        return;
    }
    drawWindow(driver, gui);
    ImGui::End();
}

void DocumentImpl::drawWindow(Driver* driver, Gui* gui) {
    float scale = ImGui::GetIO().FontGlobalScale;
    // Leaves one row below the scrolling part for the button and checkbox.
    float height = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("Content", ImVec2(0, height), false, ImGuiWindowFlags_AlwaysVerticalScrollbar);
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 160 / 255.0f));
    ImGui::PushStyleColor(ImGuiCol_BorderShadow, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2 * scale));
    if (!pendingPath_.empty()) {
        std::string path;
        // The swap empties pendingPath_, so the switch happens once. The new document gets no
        // listener, and with it the startup checkbox goes away.
        path.swap(pendingPath_);
        bool flag = flag_;
        hide();
        show(path.c_str(), nullptr, flag);
    }
    drawDocument(driver, gui);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::EndChild();
    drawControls();
}

void DocumentImpl::drawDocument(Driver* driver, Gui* gui) {
    Tag tag;
    tag.document = this;
    tag.driver = driver;
    tag.gui = gui;
    md_parse(content_.data(), (MD_SIZE)content_.size(), &parser_, &tag);
    // md4c stops when a callback answers non-zero, which can leave fonts, code boxes, indents or
    // columns open. They are closed here so that ImGui's stacks balance before the window ends.
    closeLeftOpen(&tag);
    blocks_.clear();
    spans_.clear();
}

void DocumentImpl::closeLeftOpen(Tag* tag) {
    for (; tag->fonts > 0; --tag->fonts) canvas_->popFont();
    for (; tag->codeBoxes > 0; --tag->codeBoxes) canvas_->endCode();
    // Only levels from the second on are undone: depth 3 takes two unindents and ends at 1.
    for (; tag->listDepth >= 2; --tag->listDepth) canvas_->unindent();
    if (tag->inColumns) canvas_->columns(1);
}

void DocumentImpl::drawControls() {
    ImGuiIO& io = ImGui::GetIO();
    bool escape = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Escape], false);
    if (ImGui::Button("Close") || escape) {
        hide();
        ImGui::CloseCurrentPopup();
    }
    // hide has set listener_ to null by now if the window was just closed, so the listener is not
    // asked any more.
    if (!listener_) return;
    ImGui::SameLine();
    bool value = listener_->showOnStartup();
    ImGui::Checkbox("Show on startup", &value);
    // The listener owns the setting: it is read before the checkbox and written back every frame,
    // changed or not.
    listener_->showOnStartup(value);
}

Document* document_create() { return lmp_new<DocumentImpl>(); }

void document_destroy(Document* document) {
    // lmp_delete gets the concrete type that document_create made with lmp_new.
    DocumentImpl* impl = static_cast<DocumentImpl*>(document);
    lmp_delete(impl);
}
