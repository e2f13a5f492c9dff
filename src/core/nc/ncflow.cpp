// O lines of the NC reader: subroutines (sub, endsub, call, return) and the blocks if / elseif /
// else / endif, while / endwhile, do / while, repeat / endrepeat with break and continue.
// The O lines of the whole program are indexed once, at the first that needs a jump; every
// line read after a jump counts against a budget, so that no program reads for ever.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "nc/ncinterp.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// Limit checked against frames_.size() before each CALL; reaching it stops the program through
// stopFlow instead of throwing a fault.
constexpr std::size_t MaxNesting = 1000;  // subroutine calls open at once
// Index meaning "no O line", returned by indexOf, findAfter and findBefore; passed to findAfter as
// k, it makes the search start at the label's first line.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Control word and its kind; ncReadOWord compares its upper-cased word against each name with
// strcmp, so names here must be upper case.
struct Keyword {
  const char* name;
  NcOKind kind;
};
constexpr Keyword kKeywords[] = {
    {"SUB", NcOKind::Sub},         {"ENDSUB", NcOKind::EndSub},     {"CALL", NcOKind::Call},
    {"RETURN", NcOKind::Return},   {"IF", NcOKind::If},             {"ELSEIF", NcOKind::ElseIf},
    {"ELSE", NcOKind::Else},       {"ENDIF", NcOKind::EndIf},       {"WHILE", NcOKind::While},
    {"ENDWHILE", NcOKind::EndWhile}, {"DO", NcOKind::Do},           {"REPEAT", NcOKind::Repeat},
    {"ENDREPEAT", NcOKind::EndRepeat}, {"BREAK", NcOKind::Break},   {"CONTINUE", NcOKind::Continue},
};

}  // namespace

// The label is either the angle name kept inside its brackets, so "<loop>" and "O1" never share a
// label, or the digits with blanks between them allowed. The control word that follows is folded
// to upper case and looked up in kKeywords; args points behind it, or right behind the label when
// there is none.
NcOWord ncReadOWord(const char* p) {
  NcOWord o;
  ++p;  // 'O'
  while (isBlank(*p)) ++p;
  if (*p == '<') {
    o.label = "<" + NcExpr::angleName(p) + ">";
  } else {
    bool any = false;
    while (isDigit(*p) || isBlank(*p)) {
      if (isDigit(*p)) {
        any = true;
        // Leading zeros are dropped, so O010, O0 10 and O10 all give the label "10".
        if (!(o.label.empty() && *p == '0')) o.label.push_back(*p);
      }
      ++p;
    }
    if (!any) throw NcFault{"O word without a number or name"};
    // All digits were zeros, for example "O000", which gives the label "0".
    if (o.label.empty()) o.label = "0";
  }
  // The control word: letters, blanks between them allowed.
  char word[12];
  std::size_t n = 0;
  const char* q = p;
  for (;;) {
    const char* r = q;
    while (isBlank(*r)) ++r;
    if (!isLetter(*r)) break;
    // Eleven letters at most fit with the terminator; a longer word can match no keyword, so it
    // faults here instead of overrunning word.
    if (n + 1 >= sizeof word) throw NcFault{"unknown O word control"};
    // isLetter has already been checked, so clearing bit 0x20 turns an ASCII letter to upper case.
    word[n++] = static_cast<char>(*r & ~0x20);
    q = r + 1;
  }
  word[n] = 0;
  o.args = p;
  if (n == 0) return o;  // a program number
  for (const Keyword& k : kKeywords) {
    if (!std::strcmp(k.name, word)) {
      o.kind = k.kind;
      o.args = q;
      return o;
    }
  }
  throw NcFault{std::string("unknown O word control '") + word + "'"};
}

// Lines in nc_ are zero-terminated and scanned in order, so index_ is sorted by start offset and
// each byLabel_ list holds ascending indexes; the lower_bound and upper_bound calls in indexOf,
// findAfter and findBefore rely on that order.
void NcInterpreter::buildIndex() {
  if (indexed_) return;
  indexed_ = true;
  const char* base = nc_.data();
  const std::size_t length = nc_.length();
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < length;) {
    if (base[pos] == 0) {
      ++pos;
      continue;
    }
    const char* s = base + pos;
    // pos lands on the line's terminating zero, which the next pass skips.
    std::size_t len = std::strlen(s);
    ++lines;
    // The O word may follow a block-delete slash and a block number.
    const char* p = s;
    while (isBlank(*p) || *p == '/') ++p;
    // OR with 0x20 folds the letter to lower case, so 'N' and 'n' both match.
    if ((*p | 0x20) == 'n') {
      ++p;
      while (isDigit(*p) || isBlank(*p) || *p == '.') ++p;
    }
    if ((*p | 0x20) == 'o') {
      try {
        NcOWord o = ncReadOWord(p);
        // Program numbers (kind None) are not indexed.
        if (o.kind != NcOKind::None) {
          byLabel_[o.label].push_back(index_.size());
          index_.push_back(OLine{std::move(o.label), o.kind, pos, false});
        }
      } catch (const NcFault&) {
        // Read again, and reported, when the flow reaches it.
      }
    }
    pos += len;
  }
  // A WHILE whose label last opened a DO closes that DO.
  for (auto& [label, list] : byLabel_) {
    for (std::size_t n = 0; n < list.size(); ++n) {
      OLine& l = index_[list[n]];
      if (l.kind != NcOKind::While) continue;
      for (std::size_t m = n; m-- > 0;) {
        NcOKind k = index_[list[m]].kind;
        if (k == NcOKind::Break || k == NcOKind::Continue) continue;
        l.doClose = k == NcOKind::Do;
        break;
      }
    }
  }
  // Each program line adds ten to the limit; for example, a 200-line program gets readStepLimit +
  // 2000 steps.
  stepBudget_ = nc_.readStepLimit + 10 * lines;
}

// Only an exact line start matches; an offset that is not an indexed O line gives npos, which
// oLine reports as out of place.
std::size_t NcInterpreter::indexOf(std::size_t offset) {
  buildIndex();
  auto it = std::lower_bound(index_.begin(), index_.end(), offset,
                             [](const OLine& l, std::size_t o) { return l.start < o; });
  if (it == index_.end() || it->start != offset) return npos;
  return static_cast<std::size_t>(it - index_.begin());
}

// Returns the nearest line of the label after index k whose kind is any of kinds. Blocks are
// paired by label and position alone, not by nesting.
std::size_t NcInterpreter::findAfter(std::size_t k, const std::string& label,
                                     std::initializer_list<NcOKind> kinds) const {
  auto it = byLabel_.find(label);
  if (it == byLabel_.end()) return npos;
  const auto& list = it->second;
  auto from = k == npos ? list.begin() : std::upper_bound(list.begin(), list.end(), k);
  for (; from != list.end(); ++from)
    for (NcOKind kind : kinds)
      if (index_[*from].kind == kind) return *from;
  return npos;
}

// Returns the nearest earlier line of the label with that kind, passing over WHILEs that close a
// DO, so that ENDWHILE never jumps back to the end of a DO loop.
std::size_t NcInterpreter::findBefore(std::size_t k, const std::string& label,
                                      NcOKind kind) const {
  auto it = byLabel_.find(label);
  if (it == byLabel_.end()) return npos;
  const auto& list = it->second;
  auto to = std::lower_bound(list.begin(), list.end(), k);
  while (to != list.begin()) {
    --to;
    if (index_[*to].kind == kind && !index_[*to].doClose) return *to;
  }
  return npos;
}

// Reading resumes on the line behind the O line, so that line itself is not read again.
void NcInterpreter::continueAfter(std::size_t k) {
  jumping_ = true;
  nc_.SetPosition(index_[k].start);
  nc_.NextLine();
}

// Reading resumes at the O line itself, so its condition or count is read again.
void NcInterpreter::continueAt(std::size_t k) {
  jumping_ = true;
  nc_.SetPosition(index_[k].start);
}

void NcInterpreter::stopFlow(const char* why) {
  skip(why);
  nc_.env().ini.logText(std::string("NC: ") + why);
  stop_ = true;
}

// The bracketed condition of O line k.
double NcInterpreter::condition(std::size_t k) {
  const char* s = nc_.data() + index_[k].start;
  const char* p = s;
  while (*p && (*p | 0x20) != 'o') ++p;
  NcOWord o = ncReadOWord(p);
  const char* a = o.args;
  NcExpr::skipBlanks(a);
  if (*a != '[') throw NcFault{"condition without '['"};
  return expr_.bracket(a);
}

// k is this line's index; need turns a missing partner line into a fault that names the label.
void NcInterpreter::oLine(std::size_t offset) {
  const NcOWord& o = w_.oword;
  std::size_t k = indexOf(offset);
  if (k == npos) throw NcFault{"O word out of place"};
  auto need = [&](std::size_t at, const char* what) {
    if (at == npos) throw NcFault{std::string("O") + o.label + " without " + what};
    return at;
  };
  switch (o.kind) {
    case NcOKind::Sub:
      // A definition in the flow of the program is passed over.
      continueAfter(need(findAfter(k, o.label, {NcOKind::EndSub}), "ENDSUB"));
      return;
    case NcOKind::EndSub:
    case NcOKind::Return: {
      const char* a = o.args;
      NcExpr::skipBlanks(a);
      double value = 0;
      // The return value exists only when a bracket follows.
      bool hasValue = *a == '[';
      if (hasValue) value = expr_.bracket(a);
      // With no open call, RETURN stops the program and ENDSUB just continues reading.
      if (frames_.empty()) {
        if (o.kind == NcOKind::Return) stop_ = true;
        return;
      }
      Frame f = frames_.back();
      frames_.pop_back();
      // Loops opened inside the subroutine are dropped, bringing loops_ back to its size at the
      // call.
      loops_.resize(std::min(loops_.size(), f.loops));
      params_.popFrame();
      // Set after popFrame; the leading '_' makes the name global, so the caller can read it.
      if (hasValue) params_.setNamed("_value", value);
      continueAfter(f.callLine);
      return;
    }
    case NcOKind::Call: {
      // The search starts at the label's first line, so the SUB may stand anywhere in the file,
      // before or after the call.
      std::size_t sub = findAfter(npos, o.label, {NcOKind::Sub});
      if (sub == npos) {
        skip("call of O" + o.label + ": no such subroutine in the file");
        return;
      }
      // Arguments are evaluated before pushFrame, so their expressions read the caller's
      // parameters.
      std::vector<double> args;
      const char* a = o.args;
      for (;;) {
        NcExpr::skipBlanks(a);
        if (*a != '[') break;
        args.push_back(expr_.bracket(a));
      }
      if (frames_.size() >= MaxNesting) {
        stopFlow("subroutine calls nested too deeply");
        return;
      }
      params_.pushFrame();
      // Arguments beyond the 30th are dropped.
      for (std::size_t n = 0; n < args.size() && n < static_cast<std::size_t>(NcParams::Locals); ++n)
        params_.set(static_cast<int>(n) + 1, args[n]);
      // Frame keeps the CALL line's index, so the return continues behind it.
      frames_.push_back(Frame{k, loops_.size()});
      continueAfter(sub);
      return;
    }
    case NcOKind::If: {
      std::size_t at = k;
      // A true condition falls into the first branch.
      if (condition(at) != 0) return;
      for (;;) {
        at = need(findAfter(at, o.label, {NcOKind::ElseIf, NcOKind::Else, NcOKind::EndIf}),
                  "ENDIF");
        // Each ELSEIF is tried in order. The loop stops at the first true ELSEIF, at an ELSE or at
        // ENDIF, and continuing behind that line enters its branch.
        if (index_[at].kind != NcOKind::ElseIf || condition(at) != 0) break;
      }
      continueAfter(at);
      return;
    }
    case NcOKind::ElseIf:
    case NcOKind::Else:
      // Reached from the branch before it: that branch was taken.
      continueAfter(need(findAfter(k, o.label, {NcOKind::EndIf}), "ENDIF"));
      return;
    case NcOKind::EndIf:
    case NcOKind::Do:
      return;
    case NcOKind::While:
      // A WHILE that closes a DO: a true condition jumps behind the DO to run the body again, and
      // a false one falls through.
      if (index_[k].doClose) {
        if (condition(k) != 0) continueAfter(need(findBefore(k, o.label, NcOKind::Do), "DO"));
        return;
      }
      // A false condition skips the body by continuing behind its ENDWHILE.
      if (condition(k) == 0)
        continueAfter(need(findAfter(k, o.label, {NcOKind::EndWhile}), "ENDWHILE"));
      return;
    case NcOKind::EndWhile:
      // continueAt makes the WHILE test its condition again.
      continueAt(need(findBefore(k, o.label, NcOKind::While), "WHILE"));
      return;
    case NcOKind::Repeat: {
      const char* a = o.args;
      NcExpr::skipBlanks(a);
      if (*a != '[') throw NcFault{"REPEAT without '['"};
      double n = expr_.bracket(a);
      // The count is clamped before rounding so that llround cannot overflow; 2.5 gives 3 passes,
      // and 0.4 gives 0, which skips the body.
      long long times = std::llround(std::clamp(n, -1.0, 1e12));
      if (times <= 0) {
        continueAfter(need(findAfter(k, o.label, {NcOKind::EndRepeat}), "ENDREPEAT"));
        return;
      }
      loops_.push_back(Loop{o.label, times});
      return;
    }
    case NcOKind::EndRepeat: {
      // An ENDREPEAT whose loop is not on top of loops_ is passed over.
      if (loops_.empty() || loops_.back().label != o.label) return;
      // With 3 passes, remaining goes 3 to 2 and 2 to 1, jumping back each time, then 1 to 0,
      // which pops the loop: the body runs three times.
      if (--loops_.back().remaining > 0) {
        continueAfter(need(findBefore(k, o.label, NcOKind::Repeat), "REPEAT"));
      } else {
        loops_.pop_back();
      }
      return;
    }
    case NcOKind::Break: {
      // A plain WHILE found first opens another loop of the same label and is passed over; a WHILE
      // that closes a DO ends the DO loop.
      std::size_t end = need(findAfter(k, o.label, {NcOKind::EndWhile, NcOKind::EndRepeat, NcOKind::While}),
                             "loop end");
      while (end != npos && index_[end].kind == NcOKind::While && !index_[end].doClose)
        end = findAfter(end, o.label, {NcOKind::EndWhile, NcOKind::EndRepeat, NcOKind::While});
      need(end, "loop end");
      // The finished REPEAT is popped so that its count does not stay on loops_.
      if (index_[end].kind == NcOKind::EndRepeat && !loops_.empty() && loops_.back().label == o.label)
        loops_.pop_back();
      continueAfter(end);
      return;
    }
    case NcOKind::Continue: {
      std::size_t end = need(findAfter(k, o.label, {NcOKind::EndWhile, NcOKind::EndRepeat, NcOKind::While}),
                             "loop end");
      while (end != npos && index_[end].kind == NcOKind::While && !index_[end].doClose)
        end = findAfter(end, o.label, {NcOKind::EndWhile, NcOKind::EndRepeat, NcOKind::While});
      // The end line is read again: ENDWHILE jumps back to its WHILE, a closing WHILE tests its
      // condition, and ENDREPEAT counts down.
      continueAt(need(end, "loop end"));
      return;
    }
    case NcOKind::None:
      return;
  }
}
