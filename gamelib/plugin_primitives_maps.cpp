// Tile maps: drawing their layers and reading and writing one cell. A map
// as loaded is a list of layers; a single layer stands for a list of one.
#include <vector>

#include "plugin_primitives_call.h"

namespace primitives {

namespace {

// The layers a call names, in order: one MAP value, or the MAP elements of
// a list. A list element of another kind, or a referenced value that is
// neither, is the invalid-data abort; any other value names no layer.
int pop_layers(Call& call, std::vector<DriverLayer*>& layers) {
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    if (value.type == LM_TYPE_LIST) {
        int count = 0;
        if (int result = _api.lm_count_coll(call.s, call.l, value, &count)) return result;
        for (int i = 0; i < count; ++i) {
            lm_value_t index{}, element{};
            index.type = LM_TYPE_INTEGER;
            index.value.integer = i;
            if (int result = _api.lm_get_coll(call.s, call.l, value, index, &element)) return result;
            DriverLayer* layer = _api.driver_layer_from_value(call.s, call.l, &element);
            if (!layer) return call.invalidData();
            layers.push_back(layer);
        }
        return LM_FUNC_OK;
    }
    if (DriverLayer* layer = _api.driver_layer_from_value(call.s, call.l, &value)) {
        layers.push_back(layer);
        return LM_FUNC_OK;
    }
    return _api.lmp_is_ref(value) ? call.invalidData() : LM_FUNC_OK;
}

// Layer n of the call's layers, its position in what the script passed;
// error 19 beyond them, or when the layer holds no cells.
int layer_at(Call& call, const std::vector<DriverLayer*>& layers, int n, DriverLayer*& layer) {
    layer = n >= 0 && n < (int)layers.size() ? layers[n] : nullptr;
    return layer && layer->image() ? LM_FUNC_OK : call.raise(LM_INDEX_OUT_OF_BOUND);
}

}  // namespace

// Every renderable layer at the same place and turn; data-only layers are
// not drawn.
int map(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    std::vector<DriverLayer*> layers;
    float x = 0, y = 0;
    Rotation rotation;
    if (int result = call.begin()) return result;
    if (int result = pop_layers(call, layers)) return result;
    if (int result = call.pop(x, y)) return result;
    if (int result = rotation.popOptional(call)) return result;
    return call.finish([&](Driver& driver) {
        for (DriverLayer* layer : layers)
            if (layer->renderable())
                driver.layer(call.identity(), layer, layer->id(), layer->index(), x, y, &rotation.triple);
    });
}

// A cell outside the layer reads as -1, not as an error.
int mget(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    std::vector<DriverLayer*> layers;
    int n = 0, x = 0, y = 0;
    if (int result = call.begin()) return result;
    if (int result = pop_layers(call, layers)) return result;
    if (int result = call.pop(n, x, y)) return result;
    return call.finish([&](Driver&) -> int {
        DriverLayer* layer = nullptr;
        if (int result = layer_at(call, layers, n, layer)) return result;
        int tile = -1;
        if (!_api.image_get_pixel(layer->image(), x, y, &tile)) tile = -1;
        return _api.lm_push_int(s, l, tile);
    });
}

// The layer's cells change at once; a drawn layer's texture is rebuilt by
// the render side from the copy the driver takes.
int mset(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    std::vector<DriverLayer*> layers;
    int n = 0, x = 0, y = 0, tile = 0;
    if (int result = call.begin()) return result;
    if (int result = pop_layers(call, layers)) return result;
    if (int result = call.pop(n, x, y, tile)) return result;
    return call.finish([&](Driver& driver) -> int {
        DriverLayer* layer = nullptr;
        if (int result = layer_at(call, layers, n, layer)) return result;
        if (!_api.image_set_pixel(layer->image(), x, y, tile)) return call.raise(LM_INDEX_OUT_OF_BOUND);
        if (layer->renderable()) driver.asyncUpdateMapLayer(layer->id(), layer->image(), layer->reference());
        return LM_FUNC_OK;
    });
}

}  // namespace primitives
