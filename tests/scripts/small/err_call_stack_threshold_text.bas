set_call_stack_threshold("deep")
