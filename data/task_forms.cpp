/*
 * Copies byte buffers for tasks and wraps work and result functions in a task pushed for the
 * script.
 */
#include "task_forms.h"

#include "lm_api.h"

// A null source gives an empty buffer. The bytes inside can be null when creating them failed, so
// that is what to check.
std::shared_ptr<TaskBuffer> task_buffer_copy(Bytes* source) {
    auto copy = std::make_shared<TaskBuffer>();
    if (copy->bytes && source) copy->bytes->pushBack(reinterpret_cast<const char*>(source->data()), source->getSize());
    return copy;
}

int task_form_push(lm_interpreter_t* s, void** l, const std::function<long(Task*)>& work,
                   const std::function<void(lm_value_t&, long)>& result, std::initializer_list<lm_value_t> kept) {
    lm_value_t out = lmp_nil();
    TaskFunction* task = TaskFunction::create(std::move(out), s, l, work, result, nullptr);
    if (!task) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    for (const lm_value_t& value : kept) task->referencing(value);
    return lm_push_value(s, l, out);
}
