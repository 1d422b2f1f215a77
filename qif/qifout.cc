#include "qif/qifout.h"

#include <memory>
#include <vector>

#include "mxf/ch.h"
#include "platform/files.h"
#include "qif/qif.h"
#include "qif/qifacnt.h"
#include "qif/qiftrans.h"
#include "report/merr.h"

namespace {

struct qfileref {
  std::string name;     // the account of a register
  std::string tmpName;  // its temporary file
  std::FILE* fp = nullptr;
};

std::FILE* qifFP = nullptr;
qfileref catRef;
qfileref acntRef;
std::vector<std::unique_ptr<qfileref>> acntRefLst;  // order of first use
qfileref* curRef = nullptr;

constexpr std::size_t kCopyBlock = 1024;

void closeCurrent() {
  if (curRef == nullptr || curRef->fp == nullptr) return;
  std::FILE* fp = curRef->fp;
  curRef->fp = nullptr;
  if (!pfClose(fp)) qfWriteErr();  // buffered lines that did not reach the disk
}

std::FILE* switchTo(qfileref& ref) {
  if (curRef != &ref) {
    closeCurrent();
    curRef = &ref;
    ref.fp = pfOpen(ref.tmpName, "a+");
    if (ref.fp == nullptr) qfOpenErr();
  }
  return ref.fp;
}

std::FILE* newRegister(std::string_view name, std::string_view type) {
  auto ref = std::make_unique<qfileref>();
  closeCurrent();
  curRef = ref.get();
  ref->name = name;
  ref->tmpName = pfMakeTemp();
  if (ref->tmpName.empty()) qfWriteErr();
  ref->fp = pfOpen(ref->tmpName, "w+");
  if (ref->fp == nullptr) qfOpenErr();
  std::FILE* fp = ref->fp;
  acntRefLst.push_back(std::move(ref));
  const std::string header = "!Account\nN" + std::string(name) + "\nT" + std::string(type) +
                             "\n^\n!Type:" + std::string(type) + "\n";
  qfPut(fp, header);
  return fp;
}

void append(const qfileref& ref) {
  std::FILE* in = pfOpen(ref.tmpName, "r");
  if (in == nullptr) qfOpenErr();
  std::rewind(in);
  char buffer[kCopyBlock];
  while (!std::feof(in)) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (std::ferror(in)) qfOpenErr();
    if (!pfWrite(qifFP, std::string_view(buffer, n)) || std::ferror(qifFP)) qfWriteErr();
  }
  pfClose(in);
}

void appendAndRemove(const qfileref& ref) {
  append(ref);
  pfRemove(ref.tmpName);
}

}  // namespace

int qifOutInit(const std::string& path) {
  qifFP = pfOpen(path, "w+");
  if (qifFP == nullptr) qfOpenErr();

  acntRef = {};
  acntRef.tmpName = pfMakeTemp();
  if (acntRef.tmpName.empty()) qfOpenErr();
  std::FILE* fp = pfOpen(acntRef.tmpName, "w+");
  if (fp == nullptr) qfOpenErr();
  pfClose(fp);

  catRef = {};
  catRef.tmpName = pfMakeTemp();
  if (catRef.tmpName.empty()) qfOpenErr();
  catRef.fp = pfOpen(catRef.tmpName, "w+");
  if (catRef.fp == nullptr) qfOpenErr();
  curRef = &catRef;

  acntRefLst.clear();

  qAcntDelete();
  qCatInit();
  classLstInit();
  adrsInit();
  setGotFlags();
  qifResetSection();
  return 0;
}

std::FILE* qifOutGetFP(int kind, std::string_view name, std::string_view type) {
  switch (kind) {
    case kQifCatList:
      return switchTo(catRef);
    case kQifAcntList:
      return switchTo(acntRef);
    case kQifRegister:
      for (auto& ref : acntRefLst)
        if (ref->name == name) return switchTo(*ref);
      return newRegister(name, type);
    default:
      return qifFP;
  }
}

std::FILE* qifOutFreeFP(std::FILE* fp) { return fp; }

void qifOutDone() {
  closeCurrent();
  curRef = nullptr;
  chkGots();
  classLstDone(qifFP);
  appendAndRemove(catRef);
  appendAndRemove(acntRef);
  for (const auto& ref : acntRefLst) appendAndRemove(*ref);
  acntRefLst.clear();
  std::FILE* fp = qifFP;
  qifFP = nullptr;
  if (!pfClose(fp)) qfWriteErr();

  chDone();
  qAcntDelete();
  qCatDeleteAll();
  adrsDone();
  phClose();
}
