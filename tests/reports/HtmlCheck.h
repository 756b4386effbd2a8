// Reads an HTML page with a real HTML parser (Python's html.parser): the
// elements it finds, the text it reads (entities decoded), and where the
// elements do not nest (an end tag that closes another element, or one left
// open at the end).
#pragma once

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <string>

namespace gv::test {

struct HtmlCheck {
    std::string tags;   // the element names found, sorted, blank-separated
    std::string text;   // the text of the page, line ends as '|'
    std::string errors; // one line per nesting fault; empty when well formed
};

inline HtmlCheck CheckHtml(const std::string& file) {
    static const char* const kScript = R"(
import sys
from html.parser import HTMLParser
VOID = {"br", "meta", "hr", "img"}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.tags, self.errors, self.text = [], set(), [], []
    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        if tag not in VOID:
            self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        self.tags.add(tag)
    def handle_endtag(self, tag):
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()
        else:
            self.errors.append("</%s> closes %s" % (tag, self.stack[-1] if self.stack else "nothing"))
    def handle_data(self, data):
        self.text.append(data)
p = Check()
p.feed(open(sys.argv[1], encoding="utf-8").read())
p.close()
if p.stack:
    p.errors.append("left open: " + " ".join(p.stack))
print("tags:" + " ".join(sorted(p.tags)))
print("text:" + "".join(p.text).replace("\r\n", "|").replace("\n", "|"))
for e in p.errors:
    print("error:" + e)
)";
    CliRun run = runProgram("/usr/bin/python3", {"-c", kScript, file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    HtmlCheck out;
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos) end = run.out.size();
        std::string line = run.out.substr(start, end - start);
        if (line.rfind("tags:", 0) == 0) out.tags = line.substr(5);
        if (line.rfind("text:", 0) == 0) out.text = line.substr(5);
        if (line.rfind("error:", 0) == 0) out.errors += line.substr(6) + "\n";
        start = end + 1;
    }
    return out;
}

} // namespace gv::test
