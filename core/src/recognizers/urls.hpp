// Web addresses: http, https and ftp URLs and bare www. hosts, ended where
// the text around them takes over.
#pragma once

#include <string>

namespace textveil::recognizers {

// A URL ends before white space, a quote, '<' or '>', ',' and ';' (the
// delimiters of CSV and of lists: a URL that holds one is cut there), and
// before the punctuation that closes a sentence (. : ! ?) unless more of
// the URL follows it. ')' and ']' belong to it only when it opened them
// ("…/wiki/Foo_(bar)"), so Markdown's "[t](url)" stays outside. Hosts and
// paths may hold any other letters (internationalized names, Unicode
// paths, so CJK text glued after a URL is taken in), not the punctuation
// of CJK text or of typography («», “”, …).
std::string url_candidate_pattern();

}  // namespace textveil::recognizers
