#include "qif/qifout.h"

#include <memory>
#include <vector>

#include "mxf/ch.h"
#include "platform/files.h"
#include "qif/qif.h"
#include "qif/qifacnt.h"
#include "qif/qifline.h"
#include "qif/qiftarget.h"
#include "qif/qiftrans.h"
#include "report/merr.h"

namespace {

struct qfileref {
  std::string name;     // the account of a register
  std::string tmpName;  // its temporary file
  std::FILE* fp = nullptr;
};

// The output files of one run; qifOutInit starts them anew.
struct OutState {
  std::FILE* qifFP = nullptr;
  std::string qifPath;  // where the QIF file goes once the run succeeded
  qfileref catRef;
  qfileref acntRef;
  std::vector<std::unique_ptr<qfileref>> acntRefLst;  // order of first use
  qfileref* curRef = nullptr;
};
OutState S;

void closeCurrent() {
  if (S.curRef == nullptr || S.curRef->fp == nullptr) return;
  std::FILE* fp = S.curRef->fp;
  S.curRef->fp = nullptr;
  if (!pfClose(fp)) qfWriteErr();  // buffered lines that did not reach the disk
}

std::FILE* switchTo(qfileref& ref) {
  if (S.curRef != &ref) {
    closeCurrent();
    S.curRef = &ref;
    ref.fp = pfOpen(ref.tmpName, "a+");
    if (ref.fp == nullptr) qfOpenErr();
  }
  return ref.fp;
}

std::FILE* newRegister(std::string_view name, std::string_view type) {
  auto ref = std::make_unique<qfileref>();
  closeCurrent();
  S.curRef = ref.get();
  ref->name = name;
  ref->tmpName = pfMakeTemp();
  // The write stop, not the open stop as for the two list files: reports have always said so.
  if (ref->tmpName.empty()) qfWriteErr();
  ref->fp = pfOpen(ref->tmpName, "w+");
  if (ref->fp == nullptr) qfOpenErr();
  std::FILE* fp = ref->fp;
  S.acntRefLst.push_back(std::move(ref));
  std::string header;
  qifLine(header, "!Account");
  qifLine(header, "N", name);
  qifLine(header, "T", type);
  qifLine(header, "^");
  qifLine(header, "!Type:", type);
  qifPut(fp, header);
  return fp;
}

void append(const qfileref& ref) {
  std::FILE* in = pfOpen(ref.tmpName, "r");
  if (in == nullptr) qfOpenErr();
  std::rewind(in);
  const PfCopy copied = pfCopyFile(in, S.qifFP);
  if (copied == PfCopy::kReadFailed) qfReadErr();
  if (copied == PfCopy::kWriteFailed) qfWriteErr();
  if (!pfClose(in)) qfReadErr();
}

void appendAndRemove(const qfileref& ref) {
  append(ref);
  pfRemove(ref.tmpName);
}

}  // namespace

int qifOutInit(const std::string& path) {
  S = {};
  S.qifFP = pfOpenOutput(path);
  if (S.qifFP == nullptr) qfOpenErr();
  S.qifPath = path;

  S.acntRef.tmpName = pfMakeTemp();
  if (S.acntRef.tmpName.empty()) qfOpenErr();  // a register's missing name is qfWriteErr
  std::FILE* fp = pfOpen(S.acntRef.tmpName, "w+");
  if (fp == nullptr) qfOpenErr();
  pfClose(fp);

  S.catRef.tmpName = pfMakeTemp();
  if (S.catRef.tmpName.empty()) qfOpenErr();
  S.catRef.fp = pfOpen(S.catRef.tmpName, "w+");
  if (S.catRef.fp == nullptr) qfOpenErr();
  S.curRef = &S.catRef;
  return 0;
}

std::FILE* qifOutGetFP(int kind, std::string_view name, std::string_view type) {
  switch (kind) {
    case kQifCatList:
      return switchTo(S.catRef);
    case kQifAcntList:
      return switchTo(S.acntRef);
    case kQifRegister:
      for (auto& ref : S.acntRefLst)
        if (ref->name == name) return switchTo(*ref);
      return newRegister(name, type);
    default:
      return S.qifFP;
  }
}

// Kept under its name, does nothing here: the stream stays open for the next writer.
std::FILE* qifOutFreeFP(std::FILE* fp) { return fp; }

void qifPut(std::FILE* fp, std::string_view text) { qfPut(fp, tgtText(text)); }
void qifOutPlace() {
  mErrCheckInterrupt();
  if (!pfPlaceOutput(S.qifPath)) qfWriteErr();
}

void qifOutDone() {
  closeCurrent();
  S.curRef = nullptr;
  chkGots();
  qTransOpenings();
  closeCurrent();
  S.curRef = nullptr;
  classLstDone(S.qifFP);
  mErrCheckInterrupt();
  appendAndRemove(S.catRef);
  appendAndRemove(S.acntRef);
  qTransSecurityList(S.qifFP);
  for (const auto& ref : S.acntRefLst) {
    mErrCheckInterrupt();
    appendAndRemove(*ref);
  }
  S.acntRefLst.clear();
  std::FILE* fp = S.qifFP;
  S.qifFP = nullptr;
  if (!pfCloseOutput(fp)) qfWriteErr();

  chDone();
  qAcntDelete();
  qCatDeleteAll();
  adrsDone();
  phClose();
}
