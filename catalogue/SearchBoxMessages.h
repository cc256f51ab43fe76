// Messages the search box receives (WM_USER = 0x400).
#pragma once

// A search finished with an answer (hits or none); the box may search again.
inline constexpr unsigned UM_SEARCH_FINISHED = 0x400 + 35;
// A search failed (no answer, or an answer that is no valid document).
inline constexpr unsigned UM_SEARCH_FAILED = 0x400 + 36;
