// The MD4C callbacks that lay a document out: blocks, spans and pieces of
// text, drawn through the viewer's drawing layer.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "document_impl.h"
#include "document_link.h"
#include "gui.h"
#include "path.h"
#include "text.h"

namespace {

DocumentImpl::Tag* tagOf(void* userdata) { return static_cast<DocumentImpl::Tag*>(userdata); }

ImFont* headingFont(Gui* gui) { return gui ? gui->blockFont() : nullptr; }
ImFont* strongFont(Gui* gui) { return gui ? gui->blockFontB() : nullptr; }

// A tooltip shows at most 253 bytes of a target, then "...".
std::string tooltipOf(const std::string& target) {
    // Up to 255 bytes are shown whole; a target of 256 is cut to 253 and comes to 256 again with
    // the dots.
    if (target.size() < 256) return target;
    return target.substr(0, 253) + "...";
}

}  // namespace

int DocumentImpl::enterBlock(MD_BLOCKTYPE type, void* detail, void* userdata) {
    Tag* tag = tagOf(userdata);
    DocumentImpl* self = tag->document;
    DocumentCanvas* canvas = self->canvas_;
    // The innermost open block stays on top until leaveBlock pops it; drawText looks there to tell
    // heading text from other text.
    self->blocks_.push_back(type);
    switch (type) {
    case MD_BLOCK_DOC:
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_HR:
    case MD_BLOCK_HTML:
        canvas->fontScale(1.0f);
        break;
    case MD_BLOCK_UL:
        // Only nested lists indent: depth 1 stays at the margin, depth 2 moves in. leaveBlock
        // undoes it when the depth falls back to 1 or more, so the calls pair up.
        if (++tag->listDepth >= 2) canvas->indent();
        break;
    case MD_BLOCK_LI:
        canvas->fontScale(1.0f);
        canvas->bullet();
        break;
    case MD_BLOCK_H: {
        unsigned level = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
        canvas->pushFont(headingFont(tag->gui));
        ++tag->fonts;
        // Level 1 is drawn at full scale, level 3 at 0.8 and level 6 at 0.5.
        canvas->fontScale(1.0f - 0.1f * (float)(level - 1));
        canvas->newLine();
        break;
    }
    case MD_BLOCK_CODE:
        self->enterCodeBlock(tag);
        break;
    case MD_BLOCK_TABLE:
        self->enterTable(tag);
        break;
    case MD_BLOCK_TH: {
        Table& table = self->tables_[tag->table];
        // Header cells are counted only until the header row has been parsed once; later frames
        // reuse the number.
        if (table.counting) ++table.columns;
        break;
    }
    default:
        break;
    }
    tag->lineStart = true;
    return 0;
}

int DocumentImpl::leaveBlock(MD_BLOCKTYPE type, void* /*detail*/, void* userdata) {
    Tag* tag = tagOf(userdata);
    DocumentImpl* self = tag->document;
    DocumentCanvas* canvas = self->canvas_;
    // Popped before the switch, so that the paragraph case below sees the enclosing block on top.
    if (!self->blocks_.empty()) self->blocks_.pop_back();
    switch (type) {
    case MD_BLOCK_DOC:
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_HR:
    case MD_BLOCK_HTML:
    case MD_BLOCK_LI:
        canvas->fontScale(1.0f);
        break;
    case MD_BLOCK_UL:
        if (--tag->listDepth >= 1) canvas->unindent();
        break;
    case MD_BLOCK_H:
        canvas->fontScale(1.0f);
        if (tag->fonts > 0) --tag->fonts, canvas->popFont();
        canvas->newLine();
        break;
    case MD_BLOCK_CODE:
        self->leaveCodeBlock(tag);
        break;
    case MD_BLOCK_P:
        // A paragraph directly inside a list item adds no empty row, which keeps the items
        // together.
        if (self->blocks_.empty() || self->blocks_.back() != MD_BLOCK_LI) canvas->newLine();
        break;
    case MD_BLOCK_TABLE:
        ++tag->table;
        tag->inColumns = false;
        canvas->columns(1);
        canvas->newLine();
        break;
    case MD_BLOCK_THEAD:
        // From the next frame on, enterTable may lay this table out in columns.
        self->tables_[tag->table].counting = false;
        break;
    case MD_BLOCK_TR:
        canvas->separator();
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        canvas->nextColumn();
        break;
    default:
        break;
    }
    return 0;
}

void DocumentImpl::enterCodeBlock(Tag* tag) {
    std::size_t number = (std::size_t)tag->codeBlock;
    float height = 0;
    // A block's height is known only after it has been drawn once. In the first frame block 1
    // finds no entry and passes height 0; later frames pass the measured height plus one framed
    // row. Numbers start at 1, so entry 0 stays unused.
    if (number < codeBlocks_.size()) height = codeBlocks_[number].height + ImGui::GetFrameHeightWithSpacing();
    canvas_->beginCode(tag->codeBlock, height);
    ++tag->codeBoxes;
    ++tag->codeBlock;
    if (codeBlocks_.size() < (std::size_t)tag->codeBlock) {
        codeBlocks_.resize((std::size_t)tag->codeBlock);
        // Taken after beginCode, because the cursor is then relative to the box, as it is when
        // leaveCodeBlock subtracts this value.
        codeBlocks_.back().top = canvas_->cursorY();
    }
}

void DocumentImpl::leaveCodeBlock(Tag* tag) {
    // enterCodeBlock has already advanced the number, so the open block is one below it.
    CodeBlock& block = codeBlocks_[(std::size_t)tag->codeBlock - 1];
    // Zero means not yet measured. The cursor must be read before endCode, while the box is still
    // ImGui's current window.
    if (block.height == 0) block.height = canvas_->cursorY() - block.top;
    if (tag->codeBoxes > 0) --tag->codeBoxes, canvas_->endCode();
}

void DocumentImpl::enterTable(Tag* tag) {
    std::size_t number = (std::size_t)tag->table;
    // The column count comes from the header cells, which follow this call. A table met for the
    // first time therefore only gets its entry and is drawn without columns in that frame.
    if (number >= tables_.size()) {
        tables_.resize(number + 1);
        return;
    }
    const Table& table = tables_[number];
    if (table.columns == 0 || table.counting) return;
    canvas_->columns((int)table.columns);
    tag->inColumns = true;
    canvas_->separator();
}

int DocumentImpl::enterSpanCallback(MD_SPANTYPE type, void* detail, void* userdata) {
    Tag* tag = tagOf(userdata);
    tag->document->enterSpan(type, detail, tag);
    return 0;
}

void DocumentImpl::enterSpan(MD_SPANTYPE type, void* detail, Tag* tag) {
    spans_.push_back(type);
    switch (type) {
    case MD_SPAN_STRONG:
        canvas_->pushFont(strongFont(tag->gui));
        ++tag->fonts;
        canvas_->fontScale(0.5f);
        break;
    case MD_SPAN_A: {
        const MD_ATTRIBUTE& href = static_cast<MD_SPAN_A_DETAIL*>(detail)->href;
        // Copied because MD4C lends the attribute only for this callback, while the link's text
        // arrives in later ones. Each word of that text is drawn as a link of its own to this
        // target.
        tag->linkTarget.assign(href.text, href.size);
        tag->linkOpen = true;
        canvas_->fontScale(1.0f);
        break;
    }
    case MD_SPAN_IMG:
        drawImage(static_cast<MD_SPAN_IMG_DETAIL*>(detail), tag);
        break;
    case MD_SPAN_CODE:
        canvas_->fontScale(1.0f);
        break;
    default:
        break;
    }
}

int DocumentImpl::leaveSpan(MD_SPANTYPE type, void* /*detail*/, void* userdata) {
    Tag* tag = tagOf(userdata);
    DocumentImpl* self = tag->document;
    switch (type) {
    case MD_SPAN_STRONG:
        self->canvas_->fontScale(1.0f);
        if (tag->fonts > 0) --tag->fonts, self->canvas_->popFont();
        break;
    case MD_SPAN_A:
        self->canvas_->fontScale(1.0f);
        tag->linkTarget.clear();
        tag->linkOpen = false;
        break;
    case MD_SPAN_CODE:
        self->canvas_->fontScale(1.0f);
        break;
    default:
        break;
    }
    if (!self->spans_.empty()) self->spans_.pop_back();
    return 0;
}

void DocumentImpl::drawImage(const MD_SPAN_IMG_DETAIL* detail, Tag* tag) {
    std::string source(detail->src.text, detail->src.size);
    // The occurrence number is part of the key, so a picture used twice has two surfaces. It
    // counts images that fail to load too, which keeps the keys the same from frame to frame.
    DriverSurface& surface = images_[ImageKey(source, tag->images++)];
    // A null makeId marks an entry that still has to be loaded; loaded entries are reused by later
    // frames.
    if (!surface.makeId) {
        std::string path = Path::combine("docs", source.c_str());
        if (!services_.loadSurface(tag->driver, &surface, path.c_str())) surface = DriverSurface();
        if (!surface.makeId) return;
    }
    if (surface.glTexture == 0) return;
    float width = (float)surface.width, height = (float)surface.height;
    float region = canvas_->contentWidth();
    if (width > region) {
        // The height comes first because it needs the old width: 800 by 600 in a region of 400
        // becomes 400 by 300.
        height = region * height / width;
        width = region;
    }
    ImTextureID texture = (ImTextureID)(std::uintptr_t)surface.makeId(tag->driver, &surface);
    canvas_->image(texture, width, height);
}

int DocumentImpl::textCallback(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
    Tag* tag = tagOf(userdata);
    tag->document->drawText(type, text, size, tag);
    return 0;
}

void DocumentImpl::debugLog(const char* message, void* /*userdata*/) { std::fputs(message, stderr); }

bool DocumentImpl::insideContent(const char* text, std::size_t size) const {
    const char* begin = content_.data();
    const char* end = begin + content_.size();
    // MD4C may also pass text that is not part of the document, and drawText must not read past
    // the end of such a piece. Comparing size with the room left avoids forming a pointer beyond
    // the buffer.
    return text >= begin && text <= end && size <= (std::size_t)(end - text);
}

void DocumentImpl::drawText(MD_TEXTTYPE type, const char* text, std::size_t size, Tag* tag) {
    bool sameLine = !tag->lineStart;
    tag->lineStart = false;
    // A line break draws nothing; it only makes the next piece start on a new row.
    if (size > 0 && text[0] == '\n') {
        tag->lineStart = true;
    } else if (type == MD_TEXT_NORMAL) {
        const char* piece = text;
        const char* end = text + size;
        for (;;) {
            const char* space = static_cast<const char*>(std::memchr(piece, ' ', (std::size_t)(end - piece)));
            // Each word keeps its trailing space and is placed separately, so lines can wrap
            // between words: "a big cat" gives "a ", "big " and "cat".
            const char* stop = space ? space + 1 : end;
            this->text(sameLine, piece, (std::size_t)(stop - piece), tag);
            sameLine = true;
            if (!space) break;
            piece = stop;
        }
    } else if (type == MD_TEXT_CODE) {
        this->text(sameLine, text, size, tag);
        if (insideContent(text, size)) {
            const char* after = text + size;
            std::size_t left = (std::size_t)(content_.data() + content_.size() - after);
            // Looks past the piece into the source for a blank line and gives it a row. The
            // lengths are tested first, so nothing beyond the content is read.
            if ((left >= 2 && (std::memcmp(after, "\n\n", 2) == 0 || std::memcmp(after, "\r\r", 2) == 0)) ||
                (left >= 4 && std::memcmp(after, "\r\n\r\n", 4) == 0))
                canvas_->newLine();
        }
    } else {
        this->text(sameLine, text, size, tag);
    }
    if (!blocks_.empty() && blocks_.back() == MD_BLOCK_H && !anchor_.empty()) scrollToHeading(text, size);
}

void DocumentImpl::scrollToHeading(const char* text, std::size_t size) {
    std::string slug;
    for (std::size_t i = 0; i < size; ++i) {
        // "read/write mode" becomes "readwrite-mode" and matches the anchor "#readwrite-mode".
        // Every piece of a heading is compared by itself.
        if (text[i] == '/') continue;
        slug += text[i] == ' ' ? '-' : text[i];
    }
    // Equal lengths, with one more for the '#', turn the prefix test below into a comparison of
    // the whole name.
    if (slug.size() + 1 != anchor_.size() || slug.empty()) return;
    if (!text_starts_with(anchor_.c_str() + 1, slug.c_str(), true)) return;
    canvas_->scrollHere();
    // follow sets the countdown to 1, so the first match scrolls and keeps the anchor, and the
    // next one scrolls again and clears it.
    if (scrollCountdown_ > 0)
        --scrollCountdown_;
    else
        anchor_.clear();
}

void DocumentImpl::text(bool sameLine, const char* text, std::size_t size, Tag* tag) {
    const char* end = text + size;
    if (sameLine) {
        float width = canvas_->textWidth(text, end);
        canvas_->sameLine();
        // The cursor shows the end of the previous item only after sameLine. At 380, a word 40
        // wide with the edge at 395 would end at 420, so it moves to a new row.
        if (canvas_->cursorX() + width > canvas_->rightEdge()) canvas_->newLine();
    }
    // Code is tested first, so code inside a link is drawn as a button and does not follow the
    // link.
    if (!spans_.empty() && spans_.back() == MD_SPAN_CODE) {
        canvas_->button(text, end);
    } else if (tag->linkOpen) {
        if (canvas_->link(text, end, tooltipOf(tag->linkTarget).c_str())) follow(tag->linkTarget);
    } else {
        canvas_->text(text, end);
    }
}

void DocumentImpl::follow(const std::string& target) {
    DocumentLink link = document_link(target);
    switch (link.action) {
    case DocumentLink::Action::Scroll:
        // Set in the middle of a parse: headings still to come can match in this frame, earlier
        // ones in the next.
        anchor_ = link.anchor;
        scrollCountdown_ = 1;
        break;
    case DocumentLink::Action::Desktop:
        services_.openExternally(link.path.c_str());
        break;
    case DocumentLink::Action::Open:
        if (!link.anchor.empty()) {
            anchor_ = link.anchor;
            scrollCountdown_ = 1;
        }
        // The path is only noted here, because MD4C is still reading content_ and loading now
        // would replace the text under it.
        pendingPath_ = link.path;
        break;
    case DocumentLink::Action::Refused:
        break;
    }
}
