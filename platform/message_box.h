// Message boxes for the few failures the user must see. Every text is also
// logged. Off-screen (headless) runs never show a box: a question then
// counts as answered "No".
#pragma once

namespace quib {

enum class MessageIcon { Warning, Error, Information };

void showMessage(const char* caption, const char* text, MessageIcon icon);
bool askYesNo(const char* caption, const char* text);

}  // namespace quib
