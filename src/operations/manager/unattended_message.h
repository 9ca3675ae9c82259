// What a quiet run writes into its log in place of a message box.
#pragma once

#include <string>
#include <string_view>

// The log text of a message a quiet run would have shown: "ﾒｯｾｰｼﾞ " and the message on one line
// (each run of line breaks between its lines becomes one space), then, for a question,
// " 応答:" and the answer the run took in place of the user ("はい", "いいえ", ...).
std::string UnattendedMessageLogText(std::string_view message, std::string_view answer);
