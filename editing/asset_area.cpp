// The area clipboard: pixel rectangles of paintable assets as small JSON
// texts, {"width", "height", "type", "area"}. Area texts come from outside
// (a clipboard), so their sizes are checked before anything is walked.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "asset_json.h"
#include "asset_paintable.h"
#include "image.h"
#include "json.h"

using rapidjson::Value;

namespace {

// The product is taken in 64 bits: 65536 by 65536 gives 4294967296, which 32 bits would wrap to 0
// and let through.
bool area_size_allowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width * height <= IMAGE_MAX_PIXELS;
}

}  // namespace

bool AssetPaintable::areaData(const std::string& text, int* width, int* height, std::string* type,
                              std::vector<int>* area) {
    // The outputs are reset first, so a refused text leaves sizes of -1 and an empty type and area
    // rather than values from an earlier call.
    if (width) *width = -1;
    if (height) *height = -1;
    if (type) type->clear();
    if (area) area->clear();
    if (text.empty()) return false;
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    if (!asset_json_parse(text, doc) || !doc.IsObject() || doc.MemberCount() == 0) return false;
    const Value* w = asset_json_member(doc, "width");
    const Value* h = asset_json_member(doc, "height");
    const Value* t = asset_json_member(doc, "type");
    const Value* cells = asset_json_member(doc, "area");
    if (!w || !h || !t || !cells || !w->IsInt() || !h->IsInt() || !t->IsString() || !cells->IsArray()) return false;
    if (!area_size_allowed(w->GetInt(), h->GetInt())) return false;
    if (type) type->assign(t->GetString(), t->GetStringLength());
    if (width) *width = w->GetInt();
    if (height) *height = h->GetInt();
    if (area) {
        for (const Value& cell : cells->GetArray()) {
            // Cells are placed by their position, so reading stops at the first one that is no
            // integer instead of closing the gap: [5, 6, null, 8] yields 5 and 6.
            if (!cell.IsInt()) break;
            area->push_back(cell.GetInt());
        }
    }
    return true;
}

// The corners may come in either order, and the rectangle may reach past the picture: cells
// outside are stored as 0 and not counted. From (-1, 0) to (1, 0) over a picture two pixels wide,
// the text has width 3 and the answer is 2. A null picture or a refused size leaves out empty,
// which asset_area_clear relies on.
int asset_area_get(const Image* image, const char* word, const Vec2I& a, const Vec2I& b, std::string& out) {
    out.clear();
    std::int64_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    std::int64_t width = std::llabs((std::int64_t)b.x - a.x) + 1, height = std::llabs((std::int64_t)b.y - a.y) + 1;
    if (!image || !area_size_allowed(width, height)) return 0;
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    auto& allocator = doc.GetAllocator();
    Value cells(rapidjson::kArrayType);
    cells.Reserve((rapidjson::SizeType)(width * height), allocator);
    int count = 0;
    for (std::int64_t y = y0; y < y0 + height; ++y) {
        for (std::int64_t x = x0; x < x0 + width; ++x) {
            int value = 0;
            if (image->get((int)x, (int)y, value)) ++count;
            cells.PushBack(value, allocator);
        }
    }
    doc.SetObject();
    doc.AddMember("width", (int)width, allocator);
    doc.AddMember("height", (int)height, allocator);
    // StringRef does not copy word, which must live until json_write has run.
    doc.AddMember("type", rapidjson::StringRef(word), allocator);
    doc.AddMember("area", cells, allocator);
    json_write(doc, out);
    return count;
}

// Only the part of the block that meets the picture is walked; cells the
// text does not hold are transparent: neither written nor reported.
int asset_area_set(Image* image, const char* word, const Vec2I& pos, const std::string& area, std::string& undo,
                   const std::function<void(int, int, int, int)>& changed) {
    if (!image) return 0;
    int width = 0, height = 0;
    std::string type;
    std::vector<int> cells;
    // The text must name the same kind as the target; a return here or just below leaves undo as
    // the caller passed it.
    if (!AssetPaintable::areaData(area, &width, &height, &type, &cells) || type != word) return 0;
    std::int64_t x1 = std::min<std::int64_t>((std::int64_t)pos.x + width - 1, image->width() - 1);
    std::int64_t y1 = std::min<std::int64_t>((std::int64_t)pos.y + height - 1, image->height() - 1);
    if (x1 < pos.x || y1 < pos.y) return 0;
    // Captured before the first write, and from pos itself even when that is negative, so that
    // pasting undo back at the same pos lines up.
    int count = asset_area_get(image, word, pos, Vec2I{(int)x1, (int)y1}, undo);
    for (std::int64_t y = std::max(pos.y, 0); y <= y1; ++y) {
        for (std::int64_t x = std::max(pos.x, 0); x <= x1; ++x) {
            // The cell's place in the block, counted from pos and not from the clipped start: with
            // width 4 and pos (-1, 2), pixel (0, 3) takes cell 1 * 4 + 1 = 5.
            std::size_t k = (std::size_t)((y - pos.y) * width + (x - pos.x));
            if (k >= cells.size()) continue;
            int old = -1;
            image->get((int)x, (int)y, old);
            image->set((int)x, (int)y, cells[k]);
            if (changed) changed((int)x, (int)y, old, cells[k]);
        }
    }
    return count;
}

int asset_area_clear(Image* image, const char* word, const Vec2I& a, const Vec2I& b, int index,
                     std::string& undo) {
    int count = asset_area_get(image, word, a, b, undo);
    // An empty undo means the capture was refused, so nothing is cleared that could not be
    // restored.
    if (!image || undo.empty()) return count;
    int x0 = std::max(std::min(a.x, b.x), 0), y0 = std::max(std::min(a.y, b.y), 0);
    int x1 = std::min(std::max(a.x, b.x), image->width() - 1), y1 = std::min(std::max(a.y, b.y), image->height() - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image->set(x, y, index);
    return count;
}
