#include "mxf/parse.h"

#include "mxf/ch.h"
#include "mxf/gettok.h"
#include "mxf/kw.h"
#include "mxf/section.h"
#include "platform/convwin.h"
#include "record/record.h"
#include "report/merr.h"

namespace {

// The grammar's state of one run; pInit starts it anew.
struct ParseState {
  inToken tok;  // the token being looked at; its text is reused
  bool inRecord = false;
  bool ended = false;  // the input ended inside a record
};
ParseState S;

// The input ended inside a record: one kMsgUnexpectedEnd alert, then every
// enclosing routine gives up.
void recordEnd() {
  if (S.tok.status != kTokEndInToken) err.mRep(kAlert, kMsgUnexpectedEnd, kWithPos);
  S.ended = true;
}

const inToken& pNextToken() {
  tokGet(S.tok);
  if (S.tok.kind == kTokEnd && S.inRecord) recordEnd();
  return S.tok;
}

bool isPunct(const inToken& t, char c) { return t.kind == kTokPunct && t.punct == c; }

void pExpectToken(char c) {
  pNextToken();
  if (S.ended) return;
  if (!isPunct(S.tok, c)) err.mRep(kAlert, kMsgUnexpectedChar, kWithPos);
}

// The punctuation `c` next: at once when it follows white space in the block,
// else as a token.
void pExpect(char c) {
  if (!chAccept(c)) pExpectToken(c);
}

int pKeyword() {
  pNextToken();
  if (S.ended) return 0;
  if (S.tok.kind != kTokWord) {
    err.mRep(kAlert, kMsgExpectedKeyword, kWithPos);
    return 0;
  }
  return kwIndex(S.tok.text);
}

[[noreturn]] void pBadFile() {
  mErrStop("Expected section name. File corrupted or not an MXF file.\n\n",
           "Syntax error. File corrupted or not in MXF format.", kCaption, false);
}

bool pRecord(rec& r, int depth);

// recname -> '<' { word } string '>'   (the '<' has been read)
bool pRecName(rec& r, int key) {
  NCWORDS words;
  for (;;) {
    pNextToken();
    if (S.ended) return false;
    if (S.tok.kind == kTokWord) {
      ncAddWord(words, kTokWord, kwIndex(S.tok.text), S.tok.text);
    } else if (S.tok.kind == kTokString) {
      recAddRecNameAttr(r, key, S.tok.text, words);
      return true;
    } else {
      err.mRep(kAlert, kMsgExpectedKeyword, kWithPos);
      return false;
    }
  }
}

// numlist -> '(' { integer | decimal } ')'    itemlist -> '{' { integer | decimal | word } '}'
bool pValueList(rec& r, int key, bool words, char close, unsigned message) {
  NCLIST* list = nullptr;
  for (;;) {
    pNextToken();
    if (S.ended) return false;
    const bool item =
        S.tok.kind == kTokInteger || S.tok.kind == kTokDecimal || (words && S.tok.kind == kTokWord);
    if (!item) break;
    ncAppend(list, S.tok.kind, S.tok.kind == kTokInteger ? S.tok.value : 0, S.tok.text);
  }
  const bool closed = isPunct(S.tok, close);
  if (!closed) err.mRep(kAlert, message, kWithPos);
  recAddNCListAttr(r, key, list);
  return closed;
}

// A record list nested too deep: skipped up to its matching ')'.
bool pSkipRecList() {
  err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
  for (int open = 1; open > 0;) {
    pNextToken();
    if (S.ended) return false;
    if (isPunct(S.tok, '('))
      ++open;
    else if (isPunct(S.tok, ')'))
      --open;
  }
  return false;
}

// reclist -> '(' record { record } ')'   (the '(' has been read)
bool pRecList(rec& r, int key, int depth) {
  if (depth >= kMaxRecListDepth) return pSkipRecList();
  auto list = recCreateRecList();
  do {
    auto nested = recCreateRec();
    pRecord(*nested, depth + 1);  // a failed nested record stays in the list
    recAddToRecList(*list, nested);
    if (S.ended) return false;
  } while (chSkipWhite() != ')');
  chAccept(')');
  recAddRecListAttr(r, key, list);
  return true;
}

// The value a '(' or a '{' opens: reclist, numlist or itemlist. Out of line,
// so that the usual values take pValue's short path.
[[gnu::noinline]] bool pListValue(rec& r, int key, int depth) {
  if (S.tok.punct == '{') return pValueList(r, key, true, '}', kMsgExpectedBrace);
  const int c = chSkipWhite();
  if (c == kChEof) {
    recordEnd();
    return false;
  }
  if (chClassify(c) == kClsLetter) return pRecList(r, key, depth);
  return pValueList(r, key, false, ')', kMsgExpectedParen);
}

// value -> word | string | integer | decimal | date | recname | reclist | numlist | itemlist
bool pValue(rec& r, int key, int depth) {
  pNextToken();
  if (S.ended) return false;
  switch (S.tok.kind) {
    case kTokWord:
      recAddConstAttr(r, key, kwIndex(S.tok.text));
      return true;
    case kTokString:
      recAddStrAttr(r, key, S.tok.text);
      return true;
    case kTokInteger:
      recAddNumAttr(r, key, S.tok.value, S.tok.text);
      return true;
    case kTokDecimal:
      recAddNumAttr(r, key, 0, S.tok.text);
      return true;
    case kTokDate:
      recAddDateAttr(r, key, S.tok.text, S.tok.century);
      return true;
    case kTokPunct:
      break;
    default:
      err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
      return false;
  }
  switch (S.tok.punct) {
    case '<': {
      const bool ok = pRecName(r, key);
      if (ok) pExpect('>');
      return ok && !S.ended;
    }
    case '(':
    case '{':
      return pListValue(r, key, depth);
    default:
      err.mRep(kAlert, kMsgUnexpectedChar, kWithPos);
      return false;
  }
}

// attrs -> attribute { attribute }    attribute -> keyword '=' value
bool pAttrs(rec& r, int depth) {
  bool ok = true;
  do {
    const int key = pKeyword();
    if (S.ended) return false;
    pExpect('=');
    if (S.ended) return false;
    if (!pValue(r, key, depth)) ok = false;
    if (S.ended) return false;
  } while (chSkipWhite() != ';');
  return ok;
}

// record -> attrs ';'
bool pRecord(rec& r, int depth) {
  const bool ok = pAttrs(r, depth);
  if (S.ended) return false;
  pExpect(';');
  return ok;
}

// records -> { record }; true when another section follows
bool pRecords() {
  for (;;) {
    mErrCheckInterrupt();  // a signal ends the run between records
    const int c = chSkipWhite();
    if (c == kChEof) return false;
    if (c == '[') return true;
    auto r = recCreateRec();
    S.inRecord = true;
    const bool ok = pRecord(*r, 0);
    S.inRecord = false;
    if (ok)
      recProcessRec(r);
    else
      recRecFree(r);
    if (S.ended) return false;
  }
}

// The six option keys, the token kind each takes, and how a wrong kind is reported.
struct OptionField {
  int key;
  std::string MXFOPTIONS::*field;
  short kind;
  int severity;
};
const OptionField kOptionFields[] = {
    {kwPROGRAM, &MXFOPTIONS::program, kTokString, kAlert},
    {kwVERSION, &MXFOPTIONS::version, kTokDecimal, kAlert},
    {kwCURRENCY, &MXFOPTIONS::currency, kTokString, kComment},
    {kwDATEFORMAT, &MXFOPTIONS::dateFormat, kTokString, kAlert},
    {kwNAME, &MXFOPTIONS::name, kTokString, kComment},
    {kwCOMMENT, &MXFOPTIONS::comment, kTokString, kComment},
};

// optionline -> keyword '=' token; 0 at the end of input, 1 at the next section
int pOptionLine(MXFOPTIONS& o) {
  mErrCheckInterrupt();
  const int c = chSkipWhite();
  if (c == '[') return 1;
  if (c == kChEof) return 0;
  const int key = pKeyword();
  pExpect('=');
  pNextToken();
  for (const OptionField& f : kOptionFields) {
    if (f.key != key) continue;
    std::string& field = o.*f.field;
    if (S.tok.kind == f.kind) {
      field = S.tok.text.substr(0, kOptionMax);
    } else {
      err.mRep(f.severity, f.kind == kTokDecimal ? kMsgExpectedNumber : kMsgExpectedString,
               kWithPos);
      field.clear();
    }
  }
  return -1;  // any other key is ignored with its value
}

// options -> { optionline }; true when another section follows
bool pOptions() {
  MXFOPTIONS o;
  int end;
  while ((end = pOptionLine(o)) < 0) {
  }
  recOptions(o);
  return end == 1;
}

// section -> '[' keyword ']' body; true when another section follows
bool pSection() {
  pNextToken();
  if (!isPunct(S.tok, '[')) pBadFile();
  const int key = pKeyword();
  if (key == 0) pBadFile();
  pExpect(']');
  recBeginSection(key);
  return key == kwOPTIONS ? pOptions() : pRecords();
}

}  // namespace

void pInit(const std::string& path) {
  S = {};
  mErrSetLineSource(chLineNum);
  tokInit(path);
}

int pSectionOf(int key) { return mxfSectionOf(key); }

void pFile() {
  while (pSection()) {
  }
  err.mRep(kPlain, kMsgFinished, kNoPos);
}
