#pragma once
// The two ways the core steers inlining on its hot paths. _LM_INLINE: the
// call must add no native frame (a call from the text keeps one frame from
// its site to the body's statements) or must keep the caller's values in
// registers. _LM_OUT_OF_LINE: what runs rarely, kept out so that its hot
// caller keeps no frame or registers for it.
#define _LM_INLINE [[gnu::always_inline]]
#define _LM_OUT_OF_LINE [[gnu::noinline]]
