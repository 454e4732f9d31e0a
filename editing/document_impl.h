#pragma once
// The document viewer's one implementation, seen by its renderer and its
// tests. What the viewer reaches outside ImGui (the image loader, the main
// driver's surface release and the desktop's handler) goes through
// DocumentServices, so that tests can stand in for each.
#include <md4c.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document.h"
#include "document_canvas.h"
#include "driver_types.h"

struct DocumentServices {
    // Decodes the image file into a compact surface; false when it cannot.
    bool (*loadSurface)(Driver* driver, DriverSurface* out, const char* path);
    // Releases a loaded surface (through the main driver).
    void (*destroySurface)(DriverSurface& surface);
    // Hands a web address or a file path to the desktop, as one argument.
    void (*openExternally)(const char* target);
};

// The real services: the SDL driver's loader, the main driver, system_surf.
DocumentServices document_default_services();

class DocumentImpl : public Document {
public:
    // The state of one parse, fresh for every update.
    struct Tag {
        DocumentImpl* document = nullptr;
        Driver* driver = nullptr;
        Gui* gui = nullptr;
        bool lineStart = true;
        int listDepth = 0;
        int codeBlock = 1;
        int table = 0;
        // The open link's whole target; linkOpen is false outside a link.
        std::string linkTarget;
        bool linkOpen = false;
        // How many images this parse met so far.
        int images = 0;
        // What is still open in ImGui: fonts pushed, code boxes begun and
        // a table in columns; closed after the parse whatever MD4C left open.
        int fonts = 0;
        int codeBoxes = 0;
        bool inColumns = false;
    };
    struct CodeBlock {
        float top = 0;
        float height = 0;
    };
    struct Table {
        unsigned columns = 0;
        bool counting = true;
    };
    // An image's source text and its occurrence among the images of a parse.
    typedef std::pair<std::string, int> ImageKey;

    DocumentImpl();
    ~DocumentImpl() override;

    void update(Driver* driver, Gui* gui) override;
    bool shown() override { return shownState_ != 0; }
    void show(const char* path, DocumentListener* listener, bool flag) override;
    void hide() override;
    void bringToFront() override { front_ = true; }
    const char* title() override { return title_.empty() ? nullptr : title_.c_str(); }

    // Tests replace the drawing layer (not owned) and the services.
    void canvas(DocumentCanvas* canvas) { canvas_ = canvas ? canvas : &imguiCanvas_; }
    void services(const DocumentServices& services) { services_ = services; }

    const std::string& content() const { return content_; }
    const std::string& anchor() const { return anchor_; }
    const std::string& pendingPath() const { return pendingPath_; }
    bool flag() const { return flag_; }
    const std::map<ImageKey, DriverSurface>& images() const { return images_; }
    bool stacksEmpty() const { return blocks_.empty() && spans_.empty(); }

    // The renderer's callbacks (document_render.cpp).
    static int enterBlock(MD_BLOCKTYPE type, void* detail, void* userdata);
    static int leaveBlock(MD_BLOCKTYPE type, void* detail, void* userdata);
    static int enterSpanCallback(MD_SPANTYPE type, void* detail, void* userdata);
    static int leaveSpan(MD_SPANTYPE type, void* detail, void* userdata);
    static int textCallback(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata);
    static void debugLog(const char* message, void* userdata);

private:
    void drawWindow(Driver* driver, Gui* gui);
    void drawDocument(Driver* driver, Gui* gui);
    void drawControls();
    void closeLeftOpen(Tag* tag);
    void load(const char* path);
    void releaseImages();

    void enterSpan(MD_SPANTYPE type, void* detail, Tag* tag);
    void enterCodeBlock(Tag* tag);
    void leaveCodeBlock(Tag* tag);
    void enterTable(Tag* tag);
    void drawImage(const MD_SPAN_IMG_DETAIL* detail, Tag* tag);
    void drawText(MD_TEXTTYPE type, const char* text, std::size_t size, Tag* tag);
    void text(bool sameLine, const char* text, std::size_t size, Tag* tag);
    void scrollToHeading(const char* text, std::size_t size);
    void follow(const std::string& target);
    bool insideContent(const char* text, std::size_t size) const;

    int shownState_ = 0;
    bool front_ = false;
    DocumentListener* listener_ = nullptr;
    bool flag_ = false;
    MD_PARSER parser_;
    std::string pendingPath_;
    std::string anchor_;
    int scrollCountdown_ = 0;
    std::string title_;
    std::string content_;
    std::deque<MD_BLOCKTYPE> blocks_;
    std::deque<MD_SPANTYPE> spans_;
    std::vector<CodeBlock> codeBlocks_;
    std::vector<Table> tables_;
    std::map<ImageKey, DriverSurface> images_;

    DocumentCanvas imguiCanvas_;
    DocumentCanvas* canvas_ = &imguiCanvas_;
    DocumentServices services_ = document_default_services();
};
