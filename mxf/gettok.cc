#include "mxf/gettok.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>

#include "mxf/ch.h"
#include "platform/files.h"
#include "report/merr.h"

namespace {

constexpr std::array<CharClass, 256> makeClasses() {
  std::array<CharClass, 256> cls{};
  for (int c = 0; c < 256; ++c) cls[c] = kClsOther;  // bytes 128 to 255 included
  for (int c = '0'; c <= '9'; ++c) cls[c] = kClsDigit;
  cls['+'] = cls['-'] = kClsDigit;
  for (int c = 'a'; c <= 'z'; ++c) cls[c] = kClsLetter;
  for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kClsLetter;
  cls['_'] = kClsLetter;
  cls['/'] = kClsSlash;
  cls[' '] = cls['\t'] = kClsBlank;
  for (char c : {'(', ')', '<', '=', '>', '[', ']', '{', '}'})
    cls[static_cast<unsigned char>(c)] = kClsPunct;
  cls['`'] = kClsBackquote;
  cls['"'] = kClsQuote;
  cls['.'] = kClsDot;
  cls['\n'] = cls['\r'] = kClsLineEnd;
  cls[';'] = kClsSemicolon;
  return cls;
}
constexpr std::array<CharClass, 256> kClasses = makeClasses();

// Action routines: true when the token is complete.
using Action = bool (*)(inToken&, int);

void appendChar(inToken& t, int c) { t.buf.push_back(static_cast<char>(c)); }

bool tokAppend(inToken& t, int c) {
  appendChar(t, c);
  return false;
}

bool tokReject(inToken& t, int) {
  err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
  t.buf.clear();
  return false;
}

bool tokSkip(inToken&, int) { return false; }

bool tokPunct(inToken& t, int c) {
  t.kind = kTokPunct;
  t.status = 0;
  t.punct = static_cast<char>(c);
  return true;
}

bool tokEndWord(inToken& t, int c) {
  t.kind = kTokWord;
  chPush(c);
  t.status = 0;
  for (char& ch : t.buf)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return true;
}

bool tokLineBreak(inToken& t, int) {
  t.buf.back() = '\n';  // the backquote stored just before
  return false;
}

// Cuts the string back to its last double quote; what followed is read again.
void cutString(inToken& t) {
  t.kind = kTokString;
  t.status = 0;
  const auto quote = t.buf.rfind('"');
  if (quote == std::string::npos) return;  // no closing quote: keep it all
  for (auto i = t.buf.size(); i > quote + 1; --i) chPush(static_cast<unsigned char>(t.buf[i - 1]));
  t.buf.resize(quote);
}

bool tokEndString(inToken& t, int c) {
  chPush(c);
  cutString(t);
  return true;
}

bool tokEndInteger(inToken& t, int c) {
  t.kind = kTokInteger;
  chPush(c);
  t.status = 0;
  t.value = tokIntValue(t.buf);
  return true;
}

bool tokEndDecimal(inToken& t, int c) {
  t.kind = kTokDecimal;
  chPush(c);
  t.status = 0;
  return true;
}

bool wellFormedDate(std::string_view d) { return d.size() >= 6 && d[2] == '/' && d[5] == '/'; }

// The century of a four-digit year, kept beside the shortened text for
// targets that write four digits; else 0.
short centuryOf(std::string_view d) {
  if (d.size() != 10 || d[6] < '0' || d[6] > '9' || d[7] < '0' || d[7] > '9') return 0;
  return static_cast<short>((d[6] - '0') * 10 + (d[7] - '0'));
}

bool tokEndDate(inToken& t, int c) {
  t.kind = kTokDate;
  chPush(c);
  t.status = 0;
  if (!wellFormedDate(t.buf)) err.mRep(kAlert, kMsgBadDate, kWithPos);
  t.century = centuryOf(t.buf);
  if (t.buf.size() == 10) {
    t.buf[6] = t.buf[8];
    t.buf[7] = t.buf[9];
    t.buf.resize(8);
  }
  return true;
}

// One letter an action, so that a row of the table reads at a glance (K: skip;
// S names every module's state).
constexpr Action A = tokAppend, E = tokReject, K = tokSkip, P = tokPunct, W = tokEndWord,
                 B = tokLineBreak, Q = tokEndString, N = tokEndInteger, D = tokEndDecimal,
                 T = tokEndDate;

// The states of the automaton, the rows of its tables.
enum TokState : int {
  kStStart = 0,       // between tokens
  kStWord = 1,        // in a word
  kStString = 2,      // in a string
  kStBackquote = 3,   // in a string, after a backquote
  kStNumber1 = 4,     // a sign or one digit
  kStNumber2 = 5,     // two characters of a number: a date may follow
  kStNumber3 = 6,     // three or more: an integer
  kStDecimal = 7,     // after a decimal point
  kStDate = 8,        // after a '/' in a number
  kStSkipRecord = 9,  // after an error: up to the ';'
  kStateCount = 10,
};

// Rows: state; columns: character class (dg digit or sign, lt letter, bl blank,
// pu punctuation, eo line end, ot any other byte).
// clang-format off
constexpr signed char kNext[kStateCount][kClassCount] = {
    //       dg lt /  bl pu `  "  .  eo ot ;
    /* 0 */ {4, 1, 9, 0, 0, 9, 2, 9, 0, 9, 0},
    /* 1 */ {1, 1, 9, 0, 0, 9, 9, 9, 0, 9, 0},
    /* 2 */ {2, 2, 2, 2, 2, 3, 2, 2, 0, 2, 2},
    /* 3 */ {2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2},
    /* 4 */ {5, 9, 8, 0, 0, 9, 9, 7, 0, 9, 0},
    /* 5 */ {6, 9, 8, 0, 0, 9, 9, 7, 0, 9, 0},
    /* 6 */ {6, 9, 9, 0, 0, 9, 9, 7, 0, 9, 0},
    /* 7 */ {7, 9, 9, 0, 0, 9, 9, 9, 0, 9, 0},
    /* 8 */ {8, 9, 8, 0, 0, 9, 9, 9, 0, 9, 0},
    /* 9 */ {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0},
};

constexpr Action kAction[kStateCount][kClassCount] = {
    //       dg lt /  bl pu `  "  .  eo ot ;
    /* 0 */ {A, A, E, K, P, E, K, E, K, E, P},
    /* 1 */ {A, A, E, W, W, E, E, E, W, E, W},
    /* 2 */ {A, A, A, A, A, A, A, A, Q, A, A},
    /* 3 */ {A, A, A, A, A, A, A, A, B, A, A},
    /* 4 */ {A, E, A, N, N, E, E, A, N, E, N},
    /* 5 */ {A, E, A, N, N, E, E, A, N, E, N},
    /* 6 */ {A, E, E, N, N, E, E, A, N, E, N},
    /* 7 */ {A, E, E, D, D, E, E, E, D, E, D},
    /* 8 */ {A, E, A, T, T, E, E, E, T, E, T},
    /* 9 */ {K, K, K, K, K, K, K, K, K, K, K},
};
// clang-format on

// Derived from the tables: for each state, the characters that leave it
// unchanged with one and the same action, appending or skipping. A run of
// them is taken in one step; what the tables do with each character of it is
// exactly that.
enum RunKind : unsigned char { kNoRun, kAppendRun, kSkipRun };
struct RunTable {
  RunKind kind[kStateCount]{};
  bool in[kStateCount][256]{};
  bool oneKindEach = true;  // no state has runs of both kinds
};
constexpr RunTable makeRuns() {
  RunTable r{};
  for (int s = 0; s < kStateCount; ++s) {
    for (int c = 0; c < 256; ++c) {
      const int cls = kClasses[c];
      if (kNext[s][cls] != s) continue;
      const RunKind k = kAction[s][cls] == A   ? kAppendRun
                        : kAction[s][cls] == K ? kSkipRun
                                               : kNoRun;
      if (k == kNoRun) continue;
      if (r.kind[s] != kNoRun && r.kind[s] != k) r.oneKindEach = false;
      r.kind[s] = k;
      r.in[s][c] = true;
    }
  }
  return r;
}
constexpr RunTable kRuns = makeRuns();
static_assert(kRuns.oneKindEach);
constexpr bool inRun(int state, char c) { return kRuns.in[state][static_cast<unsigned char>(c)]; }
static_assert(kRuns.kind[kStStart] == kSkipRun && inRun(kStStart, ' ') && !inRun(kStStart, 'A'));
static_assert(kRuns.kind[kStString] == kAppendRun && inRun(kStString, '"') &&
              !inRun(kStString, '\n') && !inRun(kStString, '`'));
static_assert(kRuns.kind[kStSkipRecord] == kSkipRun && !inRun(kStSkipRecord, ';'));

// The characters that end a word, a number, a decimal number and a date
// alike, each with its end action: those after which the tables deliver it.
struct EndTable {
  bool ends[256]{};
  bool sameForAll = true;
};
constexpr EndTable makeEnds() {
  EndTable e{};
  const int states[] = {kStWord, kStNumber1, kStNumber2, kStNumber3, kStDecimal, kStDate};
  const Action ends[] = {W, N, N, N, D, T};
  for (int c = 0; c < 256; ++c) {
    const int cls = kClasses[c];
    e.ends[c] = kAction[kStWord][cls] == W;
    for (int k = 0; k < 6; ++k)
      if ((kAction[states[k]][cls] == ends[k]) != e.ends[c]) e.sameForAll = false;
  }
  return e;
}
constexpr EndTable kEnds = makeEnds();
constexpr bool endsToken(char c) { return kEnds.ends[static_cast<unsigned char>(c)]; }
static_assert(kEnds.sameForAll && endsToken(' ') && endsToken(';') && !endsToken('.'));
// What quickToken takes for granted about the tables.
static_assert(kNext[kStStart][kClsLetter] == kStWord && kNext[kStStart][kClsDigit] == kStNumber1 &&
              kNext[kStStart][kClsQuote] == kStString && kAction[kStStart][kClsPunct] == P &&
              kAction[kStStart][kClsSemicolon] == P && kAction[kStString][kClsLineEnd] == Q);
static_assert(kNext[kStString][kClsBackquote] == kStBackquote &&
              kNext[kStBackquote][kClsBackquote] == kStBackquote &&
              kAction[kStBackquote][kClsLineEnd] == B && kNext[kStBackquote][kClsLineEnd] == kStString &&
              kAction[kStBackquote][kClsLetter] == A && kNext[kStBackquote][kClsLetter] == kStString);
static_assert(kNext[kStNumber1][kClsDigit] == kStNumber2 &&
              kNext[kStNumber2][kClsDigit] == kStNumber3 && inRun(kStNumber3, '7') &&
              kNext[kStNumber1][kClsDot] == kStDecimal &&
              kNext[kStNumber2][kClsDot] == kStDecimal &&
              kNext[kStNumber3][kClsDot] == kStDecimal && kNext[kStNumber1][kClsSlash] == kStDate &&
              kNext[kStNumber2][kClsSlash] == kStDate && kAction[kStNumber3][kClsSlash] == E);

// The end of input, met after `state` outside a string.
void endOfInput(inToken& t, int state) {
  t.kind = kTokEnd;
  t.status = state != kStStart ? kTokEndInToken : short{kTokEnd};
  t.text = {};
  if (t.status == kTokEndInToken) err.mRep(kAlert, kMsgUnexpectedEnd, kWithPos);
}

// The token at the end of input, after `state`, for tokGetByChar.
void atEnd(inToken& t, int state) {
  if (state == kStString || state == kStBackquote) {
    // A last line without its line feed still ends its string.
    cutString(t);
    t.text = t.buf;
    return;
  }
  endOfInput(t, state);
}

bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// tokGet's text of a token that ends: `text` when it is one piece, else the
// token's own copy.
std::string_view upperWord(inToken& t, std::string_view text, bool owned) {
  if (!owned) {
    if (std::none_of(text.begin(), text.end(), isLower)) return text;
    t.buf.assign(text);
  }
  for (char& ch : t.buf)
    if (isLower(ch)) ch = static_cast<char>(ch - 'a' + 'A');
  return t.buf;
}

std::string_view shortDate(inToken& t, std::string_view text) {
  if (text.size() != 10) return text;
  t.buf.assign(text.substr(0, 6));
  t.buf += text.substr(8);
  return t.buf;
}

std::size_t runEnd(const char* b, std::size_t n, std::size_t j, const bool* in) {
  while (j < n && in[static_cast<unsigned char>(b[j])]) ++j;
  return j;
}

std::size_t runEnd(const char* b, std::size_t n, std::size_t j, int state) {
  return runEnd(b, n, j, kRuns.in[state]);
}

// The characters of a word that need no change to upper case.
constexpr std::array<bool, 256> makeUpperWord() {
  std::array<bool, 256> u{};
  for (int c = 0; c < 256; ++c) u[c] = kRuns.in[kStWord][c] && !(c >= 'a' && c <= 'z');
  return u;
}
constexpr std::array<bool, 256> kUpperWord = makeUpperWord();

// The runs that quickToken scans sixteen characters at a time, each given
// once as a rule on one character (for the vector form) and checked against
// the tables it stands for.
enum class Run { kString, kUpperWord, kDigits, kDate };
constexpr bool inDigits(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }
constexpr bool inRunRule(Run r, int c) {
  switch (r) {
    case Run::kString:
      return c != '\n' && c != '\r' && c != '`';
    case Run::kUpperWord:
      return (c >= 'A' && c <= 'Z') || c == '_' || inDigits(c);
    case Run::kDigits:
      return inDigits(c);
    case Run::kDate:
      return inDigits(c) || c == '/';
  }
  return false;
}
constexpr bool ruleIsTable(Run r, const bool* table) {
  for (int c = 0; c < 256; ++c)
    if (inRunRule(r, c) != table[c]) return false;
  return true;
}
constexpr bool whiteIsStartRun() {
  for (int c = 0; c < 256; ++c)
    if (kRuns.in[kStStart][c] != (c == ' ' || c == '\t' || c == '\n' || c == '\r')) return false;
  return true;
}
static_assert(whiteIsStartRun());  // what chWhiteEnd skips
static_assert(ruleIsTable(Run::kString, kRuns.in[kStString]));
static_assert(ruleIsTable(Run::kUpperWord, kUpperWord.data()));
static_assert(ruleIsTable(Run::kDigits, kRuns.in[kStNumber3]));
static_assert(ruleIsTable(Run::kDigits, kRuns.in[kStDecimal]));
static_assert(ruleIsTable(Run::kDate, kRuns.in[kStDate]));

#if defined(__SSE2__)
__m128i byteIs(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
// Bytes from lo to hi: v - lo, taken unsigned, is at most hi - lo.
__m128i byteIn(__m128i v, char lo, char hi) {
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(lo));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
}
template <Run R>
__m128i inRunVector(__m128i v) {
  const __m128i digits =
      _mm_or_si128(byteIn(v, '0', '9'), _mm_or_si128(byteIs(v, '+'), byteIs(v, '-')));
  switch (R) {
    case Run::kString:
      return _mm_xor_si128(
          _mm_or_si128(_mm_or_si128(byteIs(v, '\n'), byteIs(v, '\r')), byteIs(v, '`')),
          _mm_set1_epi8(-1));
    case Run::kUpperWord:
      return _mm_or_si128(_mm_or_si128(byteIn(v, 'A', 'Z'), byteIs(v, '_')), digits);
    case Run::kDigits:
      return digits;
    case Run::kDate:
      return _mm_or_si128(digits, byteIs(v, '/'));
  }
  return digits;
}
#endif

// The end of run R in b from j on (n characters in all).
template <Run R>
std::size_t runEnd(const char* b, std::size_t n, std::size_t j) {
#if defined(__SSE2__)
  while (j + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(inRunVector<R>(v))) & 0xFFFFu;
    if (other != 0) return j + static_cast<std::size_t>(__builtin_ctz(other));
    j += 16;
  }
#endif
  while (j < n && inRunRule(R, static_cast<unsigned char>(b[j]))) ++j;
  return j;
}

// Ends a string at the line end at i of the span, the string's last piece
// from `mark` on, `done` of the span consumed: its text is cut back to its
// last double quote, and what followed the quote is read again. A quote in
// this piece leaves that tail where it lies; one on an earlier line (in the
// token's own copy) has it given back.
void endString(inToken& t, const char* b, std::size_t mark, std::size_t i, std::size_t done,
               bool owned) {
  t.kind = kTokString;
  t.status = 0;
  std::string_view text(b + mark, i - mark);
  if (owned) {
    t.buf.append(text);
    text = t.buf;
  }
  const auto quote = text.rfind('"');
  if (quote == std::string_view::npos) {
    chSkipSeen(i - done, i + 1 - done);  // no closing quote: keep it all
  } else if (!owned) {
    chSkipSeen(mark + quote + 1 - done, i + 1 - done);
    text = text.substr(0, quote);
  } else {
    chSeen(i + 1 - done);
    const std::size_t here = t.buf.size() - (i - mark);
    if (quote >= here)
      chSkip(mark + (quote - here) + 1 - done);
    else
      chGiveBack(text.substr(quote + 1), i - done);
    t.buf.resize(quote);
    text = t.buf;
  }
  t.text = text;
}

// The usual tokens straight from the span, when they end in it: a word, a
// number, a decimal number, a date, a string, and punctuation; what the
// tables do with them, in one pass. `i` is the token's first character,
// nothing of the span consumed yet. false leaves the token to the tables' loop.
bool quickToken(inToken& t, const char* b, std::size_t n, std::size_t i) {
  const int cls = kClasses[static_cast<unsigned char>(b[i])];
  if (cls == kClsPunct || cls == kClsSemicolon) {
    t.punct = b[i];
    chSkip(i + 1);
    t.kind = kTokPunct;
    t.status = 0;
    t.text = {};
    return true;
  }
  if (cls == kClsQuote) {
    // To the line end, over the line breaks that a backquote before them
    // joins: the backquote becomes a line feed in the token's own copy.
    std::size_t mark = i + 1, j = runEnd<Run::kString>(b, n, mark);
    bool owned = false;
    while (j < n && b[j] == '`') {
      if (++j == n) return false;
      if (b[j] != '\n' && b[j] != '\r') {
        j = runEnd<Run::kString>(b, n, j);
        continue;
      }
      if (!owned) t.buf.clear();
      t.buf.append(b + mark, j - 1 - mark);
      t.buf += '\n';
      owned = true;
      mark = j + 1;
      j = runEnd<Run::kString>(b, n, mark);
    }
    if (j == n) return false;
    if (owned) {
      endString(t, b, mark, j, 0, owned);
      return true;
    }
    std::string_view text(b + mark, j - mark);
    const auto quote = text.rfind('"');
    if (quote == std::string_view::npos) {
      chSkipSeen(j, j + 1);
    } else {
      chSkipSeen(mark + quote + 1, j + 1);
      text = text.substr(0, quote);
    }
    t.kind = kTokString;
    t.status = 0;
    t.text = text;
    return true;
  }
  std::size_t j;
  short kind;
  bool lower = false;
  if (cls == kClsLetter) {
    j = runEnd<Run::kUpperWord>(b, n, i);
    if (j < n && isLower(b[j])) {
      lower = true;
      j = runEnd(b, n, j, kStWord);
    }
    kind = kTokWord;
  } else if (cls == kClsDigit) {
    j = runEnd<Run::kDigits>(b, n, i + 1);
    kind = kTokInteger;
    if (j < n && b[j] == '.') {
      j = runEnd<Run::kDigits>(b, n, j + 1);
      kind = kTokDecimal;
    } else if (j < n && b[j] == '/' && j - i <= 2) {
      j = runEnd<Run::kDate>(b, n, j + 1);
      kind = kTokDate;
    }
  } else {
    return false;
  }
  if (j == n || !endsToken(b[j])) return false;
  const std::string_view text(b + i, j - i);
  chSkipSeen(j, j + 1);
  t.kind = kind;
  t.status = 0;
  switch (kind) {
    case kTokWord:
      t.text = lower ? upperWord(t, text, false) : text;
      break;
    case kTokInteger:
      t.value = tokIntValue(text);
      t.text = text;
      break;
    case kTokDecimal:
      t.text = text;
      break;
    default:
      if (!wellFormedDate(text)) err.mRep(kAlert, kMsgBadDate, kWithPos);
      t.century = centuryOf(text);
      t.text = shortDate(t, text);
  }
  return true;
}

// The tables read on spans of the character source, for every token that
// quickToken leaves. A token's text is the piece of the span from `mark` to
// the character that ends it; when the span runs out first, or a backquote
// breaks a string's line, the text so far moves to the token's own copy
// (`owned`). Consumption is handed to the character source as `done`, the
// count of the span's characters consumed. Kept out of tokGet, whose usual
// path then stays short.
[[gnu::noinline]] void tablesToken(inToken& t) {
  int state = kStStart;
  t.buf.clear();
  bool owned = false;
  for (;;) {
    const std::string_view span = chNextSpan();
    if (span.empty()) {
      if (state == kStString || state == kStBackquote) {
        // A last line without its line feed still ends its string.
        t.kind = kTokString;
        t.status = 0;
        const auto quote = t.buf.rfind('"');
        if (quote != std::string::npos) {
          chGiveBack(std::string_view(t.buf).substr(quote + 1), 0);
          t.buf.resize(quote);
        }
        t.text = t.buf;
        return;
      }
      endOfInput(t, state);
      return;
    }
    const char* const b = span.data();
    const std::size_t n = span.size();
    std::size_t i = 0, mark = 0, done = 0;
    for (;;) {
      if (const RunKind run = kRuns.kind[state]; run != kNoRun) {
        const bool* const in = kRuns.in[state];
        while (i < n && in[static_cast<unsigned char>(b[i])]) ++i;
        if (run == kSkipRun) mark = i;
      }
      if (i == n) break;
      const int cls = kClasses[static_cast<unsigned char>(b[i])];
      const Action act = kAction[state][cls];
      state = kNext[state][cls];
      if (act == A) {
        ++i;
        continue;
      }
      if (act == K) {
        mark = ++i;
        continue;
      }
      if (act == B) {
        // The backquote just stored becomes a line feed; the line end is not stored.
        t.buf.append(b + mark, i - mark);
        t.buf.back() = '\n';
        owned = true;
        mark = ++i;
        continue;
      }
      if (act == E) {
        chSkip(i + 1 - done);
        done = i + 1;
        err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
        t.buf.clear();
        owned = false;
        mark = ++i;
        continue;
      }
      if (act == P) {
        t.punct = b[i];  // before the skip, which may end the given-back text
        chSkip(i + 1 - done);
        t.kind = kTokPunct;
        t.status = 0;
        t.text = {};
        return;
      }
      // The token ends before the character at i, which was looked at.
      if (act == Q) {
        endString(t, b, mark, i, done, owned);
        return;
      }
      std::string_view text(b + mark, i - mark);
      if (owned) {
        t.buf.append(text);
        text = t.buf;
      }
      chSeen(i + 1 - done);
      t.status = 0;
      chSkip(i - done);
      if (act == W) {
        t.kind = kTokWord;
        t.text = upperWord(t, text, owned);
      } else if (act == N) {
        t.kind = kTokInteger;
        t.value = tokIntValue(text);
        t.text = text;
      } else if (act == D) {
        t.kind = kTokDecimal;
        t.text = text;
      } else {
        t.kind = kTokDate;
        if (!wellFormedDate(text)) err.mRep(kAlert, kMsgBadDate, kWithPos);
        t.century = centuryOf(text);
        t.text = shortDate(t, text);
      }
      return;
    }
    // The span is used up: what it holds of a token goes to the token's copy.
    if (state != kStStart && state != kStSkipRecord) {
      t.buf.append(b + mark, n - mark);
      owned = true;
    }
    chSkip(n - done);
  }
}

}  // namespace

void tokInit(const std::string& path) {
  std::FILE* fp = pfOpen(path, "r");
  if (fp == nullptr) qfOpenErr();
  chInit(fp);
}

CharClass chClassify(int c) { return kClasses[static_cast<unsigned char>(c)]; }

void tokGet(inToken& t) {
  const std::string_view span = chNextSpan();
  const std::size_t i = chWhiteEnd(span, 0);
  if (i < span.size() && quickToken(t, span.data(), span.size(), i)) return;
  tablesToken(t);
}

void tokGetByChar(inToken& t) {
  int state = kStStart;
  t.buf.clear();
  for (;;) {
    const int c = chGet();
    if (c == kChEof) {
      atEnd(t, state);
      return;
    }
    const int cls = kClasses[static_cast<unsigned char>(c)];
    const bool complete = kAction[state][cls](t, c);
    state = kNext[state][cls];
    if (complete) {
      t.text = t.buf;
      return;
    }
  }
}

std::int32_t tokIntValue(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) v = 2147483648LL;  // saturated below
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
