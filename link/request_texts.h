// The requests the player sends to the host when the scripts change the
// handwriting mode or the phone state. The texts are the host's protocol,
// byte for byte: the LETTER and NUMBER requests have one closing bracket
// fewer than the CURSOR request, and the host expects them so.
#pragma once
#include <string_view>

namespace quib {

inline std::string_view handwritingRequest(int mode) {
  switch (mode) {
    case 1: return "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[CURSOR]]";
    case 2: return "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[LETTER]";
    case 3: return "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[NUMBER]";
    default: return "DEST[0781]SRC[0201]MSG[REQ_HWR_STOP]PARAM[]PARAM[P1[]]";
  }
}

// Empty for states that send nothing.
inline std::string_view phoneRequest(int state) {
  switch (state) {
    case 1: return "DEST[711]SRC[201]MSG[REQ_PHONE_DIAL]PARAM[P1[2048808164]P2[1]]";
    case 2: return "DEST[711]SRC[201]MSG[REQ_PHONE_HangUpCall]PARAM[P1[1]]";
    default: return {};
  }
}

}  // namespace quib
