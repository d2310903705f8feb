// E-mail addresses with Unicode letters in the local part and the host,
// told apart from text in scripts written without spaces.
#pragma once

#include <string>

namespace textveil::recognizers {

// A local part is a run of one kind of letters: those of the scripts
// written with spaces (Latin, Cyrillic, ...: they glue to it, "xjane@" is
// all local part), or those written without (Han, kana, Hangul, Thai).
// So in "あればjane@x.jpまで" the address starts at "jane", while a Han
// local part glued to Han text ("连系用户@例子.中国") cannot be told from
// it and takes it in: more is masked, never less. Host labels are runs of
// one kind too, the last at least two letters (or an xn-- label), with no
// dot after it.
std::string email_candidate_pattern();

}  // namespace textveil::recognizers
