/*
 * Reads valgrind's XML by searching for tags, without building a tree. readMemcheckXml checks the
 * root and the tool, then steps from one element under the root to the next and keeps what it
 * needs from errors, client messages, preamble and status. The helpers cut out views into the
 * caller's text, which must therefore stay alive during the call. Entities are replaced only after
 * the tags around them have been found, so an escaped angle bracket in a C++ function name is not
 * taken for markup.
 */
#include "leaks/memcheck_xml.h"

#include <charconv>
#include <cstdint>

namespace rijndael::leaks {

namespace {

// The content of the first <name>...</name> in `within`, or nullopt-like
// false. Elements of these names never nest in valgrind's output.
bool child(std::string_view within, std::string_view name, std::string_view& content) {
    // The opening tag must be bare: one written with attributes does not match. When the result is
    // false, content is left untouched.
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    const std::size_t start = within.find(open);
    if (start == std::string_view::npos) return false;
    const std::size_t from = start + open.size();
    const std::size_t end = within.find(close, from);
    if (end == std::string_view::npos) return false;
    content = within.substr(from, end - from);
    return true;
}

// A missing element and an empty one both give the empty string, which the callers take as "not
// stated".
std::string childText(std::string_view within, std::string_view name) {
    std::string_view content;
    return child(within, name, content) ? xmlText(content) : std::string();
}

std::string trimmed(std::string text) {
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r')) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\n' || text[start] == '\t')) ++start;
    return text.substr(start);
}

MemcheckError errorOf(std::string_view body) {
    MemcheckError error;
    error.kind = trimmed(childText(body, "kind"));
    error.what = trimmed(childText(body, "what"));
    // Some errors carry their description as a text element inside xwhat instead of what.
    if (error.what.empty()) {
        std::string_view xwhat;
        if (child(body, "xwhat", xwhat)) error.what = trimmed(childText(xwhat, "text"));
    }
    std::string_view stack;
    // An error without a stack is still returned, with no frames.
    if (!child(body, "stack", stack)) return error;
    std::string_view frame;
    while (child(stack, "frame", frame)) {
        MemcheckFrame f;
        f.object = trimmed(childText(frame, "obj"));
        f.function = trimmed(childText(frame, "fn"));
        f.file = trimmed(childText(frame, "file"));
        const std::string line = trimmed(childText(frame, "line"));
        int value = 0;
        // An absent or unreadable number leaves line at 0, the value that means no debug
        // information.
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec == std::errc()) f.line = value;
        error.stack.push_back(std::move(f));
        // child has just matched this closing tag, so find succeeds. Dropping everything through
        // its 8 characters makes the next search start at the following frame.
        const std::size_t next = stack.find("</frame>");
        stack.remove_prefix(next + 8);
    }
    return error;
}

}  // namespace

// One pass from left to right, whose output is not read again: "&amp;lt;" becomes "&lt;" and not
// "<".
std::string xmlText(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
        if (data[k] != '&') {
            out += data[k];
            continue;
        }
        const std::size_t end = data.find(';', k);
        // At most 9 characters may stand between the ampersand and the semicolon; otherwise the
        // ampersand is copied as plain text and reading goes on behind it.
        if (end == std::string_view::npos || end - k > 10) {
            out += data[k];
            continue;
        }
        const std::string_view entity = data.substr(k + 1, end - k - 1);
        std::uint32_t code = 0;
        bool known = true;
        if (entity == "lt")
            code = '<';
        else if (entity == "gt")
            code = '>';
        else if (entity == "amp")
            code = '&';
        else if (entity == "quot")
            code = '"';
        else if (entity == "apos")
            code = '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            // All digits must be used up and the code must lie in 1 to 127, because one char is
            // written: "&#x41;" gives "A", while "&#233;" stays as it is. A number too large for
            // 32 bits leaves code at 0 and is refused as well.
            known = !digits.empty() &&
                    std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10).ptr ==
                        digits.data() + digits.size() &&
                    code > 0 && code < 0x80;
        } else {
            known = false;
        }
        if (!known) {
            out += data[k];
            continue;
        }
        out += static_cast<char>(code);
        k = end;
    }
    return out;
}

bool readMemcheckXml(std::string_view text, MemcheckLog& log, std::string& why) {
    log = {};
    const std::size_t root = text.find("<valgrindoutput>");
    if (root == std::string_view::npos) {
        why = "holds no valgrind XML output";
        return false;
    }
    std::string_view rest = text.substr(root + 16);
    std::string_view tool;
    // The tool is looked for only ahead of the first error, so that report text cannot supply it.
    // A log that names no tool is accepted.
    if (child(rest.substr(0, rest.find("<error>")), "protocoltool", tool) && xmlText(tool) != "memcheck") {
        why = "is valgrind XML of the tool " + xmlText(tool) + ", not memcheck";
        return false;
    }
    for (;;) {
        const std::size_t open = rest.find('<');
        if (open == std::string_view::npos) break;
        rest.remove_prefix(open + 1);
        const std::size_t nameEnd = rest.find_first_of("> \t\n/");
        if (nameEnd == std::string_view::npos) break;
        const std::string name(rest.substr(0, nameEnd));
        // A closing tag gives an empty name, since the slash ends the name at once. The bracket is
        // already removed, so the search moves on to the next one.
        if (name.empty() || name[0] == '!' || name[0] == '?') continue;
        const std::string close = "</" + name + ">";
        const std::size_t end = rest.find(close);
        if (end == std::string_view::npos) break;  // cut short: read as far as it goes
        const std::string_view body = rest.substr(nameEnd + 1, end - nameEnd - 1);
        if (name == "error") {
            MemcheckEvent event;
            event.error = errorOf(body);
            log.events.push_back(std::move(event));
        } else if (name == "clientmsg") {
            MemcheckEvent event;
            event.isMessage = true;
            event.message = trimmed(childText(body, "text"));
            log.events.push_back(std::move(event));
        } else if (name == "preamble") {
            const std::string lines = xmlText(body);
            const std::size_t at = lines.find("Using Valgrind-");
            if (at != std::string::npos) {
                // Cuts at the first blank, line end or bracket: "Using Valgrind-3.19.0 and LibVEX"
                // gives "valgrind-3.19.0".
                const std::size_t from = at + 15;  // after "Using Valgrind-"
                const std::size_t end = lines.find_first_of(" \n<", from);
                log.version = "valgrind-" +
                              lines.substr(from, end == std::string::npos ? std::string::npos : end - from);
            }
        } else if (name == "status") {
            // Other states change nothing, so an earlier status element does not matter.
            if (trimmed(childText(body, "state")) == "FINISHED") log.finished = true;
        }
        // Skips the whole element with its children, so that nested elements are not met as
        // elements of the log.
        rest.remove_prefix(end + close.size());
    }
    return true;
}

}  // namespace rijndael::leaks
