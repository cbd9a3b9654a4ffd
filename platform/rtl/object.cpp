/*
 * Implements the runtime side of the object model: metaclass queries and construction, the TObject
 * free path, a mutex-guarded registry of classes by name, and TPersistent's default assignment.
 * Free clears the weak links, calls BeforeDestruction, then deletes. Assign hands off to the
 * source's AssignTo, whose base raises EConvertError, so assignment fails unless one side
 * overrides it.
 */
#include "platform/rtl/object.h"

#include <map>
#include <mutex>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

// ---- TMetaClass -----------------------------------------------------------------------

TMetaClass::~TMetaClass() = default;

bool TMetaClass::InheritsFrom(TClass AClass) const {
  // Starts at this class itself, so a class inherits from itself; a nullptr AClass never matches
  // because the loop stops before comparing a null c.
  for (TClass c = this; c; c = c->FClassParent)
    if (c == AClass) return true;
  return false;
}

TObject* TMetaClass::Create() const {
  // CannotCreate never returns, so FCreate is only called when it is set.
  if (!FCreate) CannotCreate();
  return FCreate();
}

void TMetaClass::CannotCreate() const {
  throw EInvalidOperation(u"Cannot create an instance of class " + FClassName);
}

// ---- TObject --------------------------------------------------------------------------

const TObject::MetaClass* TObject::StaticClass() {
  static const MetaClass meta(std::type_identity<TObject>{}, u"TObject", nullptr);
  return &meta;
}

TObject::~TObject() { ClearWeakReferences(); }

// Each Detach unlinks the head link and moves FWeakLinks to the next one, so the loop ends once
// the list is empty.
void TObject::ClearWeakReferences() {
  while (FWeakLinks) FWeakLinks->Detach();
}

String TObject::ClassName() const { return ClassType()->ClassName(); }

TClass TObject::ClassParent() const { return ClassType()->ClassParent(); }

bool TObject::InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }

void TObject::Free() {
  // Clearing first makes guards read the object as gone while BeforeDestruction runs.
  ClearWeakReferences();
  BeforeDestruction();
  delete this;
}

// ---- Class registry -------------------------------------------------------------------

namespace {

struct TClassRegistry {
  std::mutex Lock;
  std::map<String, TClass> Classes;  // key: upper-cased name
};

TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}

}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  TClassRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  // emplace keeps an existing entry, so "tfoo" after "TFoo" collides; re-adding the same class is
  // a no-op.
  auto [it, added] = r.Classes.emplace(UpperCase(AClass->ClassName()), AClass);
  if (!added && it->second != AClass)
    throw EFilerError(u"A class named " + AClass->ClassName() + u" already exists");
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
  for (TClass c : AClasses) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  TClassRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto it = r.Classes.find(UpperCase(AClass->ClassName()));
  // Erases only the entry for this very class, never another class under the same name.
  if (it != r.Classes.end() && it->second == AClass) r.Classes.erase(it);
}

TClass GetClass(const String& AClassName) {
  TClassRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto it = r.Classes.find(UpperCase(AClassName));
  return it == r.Classes.end() ? nullptr : it->second;
}

TClass FindClass(const String& AClassName) {
  TClass c = GetClass(AClassName);
  if (!c) throw EClassNotFound(u"Class " + AClassName + u" not found");
  return c;
}

// ---- TPersistent ----------------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
  // AssignError never returns, so a nullptr Source is never dereferenced.
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source ? Source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + sourceName + u" to a " + ClassName());
}

String TPersistent::GetNamePath() const {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    String ownerPath = owner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    if (!ownerPath.empty()) result = ownerPath + u"." + result;
  }
  return result;
}
