#pragma once
// The root of the object model: TObject, metaclasses ("class of" references),
// the class registry by name, and TPersistent.
//
// Every class takes part in the model with one line at the top of its body:
//
//   class TMyThing : public TPersistent {
//     KORVANE_CLASS(TMyThing, TPersistent)
//   public:
//     ...
//   };
//
// That line gives the class a metaclass object (TMyThing::StaticClass()) and
// overrides ClassType(), so ClassName(), InheritsFrom() and the metaclass's
// virtual constructor work for it. The macro leaves the access at `public:`.
//
// A metaclass's virtual constructor builds an instance of the class it
// describes: TMetaClass::Create() for classes with a default constructor,
// TComponentMetaClass::Create(AOwner) for components (see component.h),
// TConstructorMetaClass<TBase, Args...>::Create(args...) for any other
// constructor arguments. A hierarchy names its kind of class reference in
// the class body with `using MetaClass = ...;` before KORVANE_CLASS; its
// descendants inherit it. A metaclass of one's own derives from TMetaClass
// with a constructor template taking std::type_identity<Self> (see
// TMetaClass). Class-level "virtual" operations are best taken there from
// static member functions of Self (`&Self::Describe`): name lookup finds the
// most derived declaration, which is what a virtual class method does.
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/rtl/types.h"

class TObject;
class TMetaClass;
using TClass = const TMetaClass*;

// ---- Weak references -------------------------------------------------------------------
// A weak reference names an object without owning it and reads nullptr once
// the object dies: every object clears the references to it at the start of
// Free and in TObject's destructor (the program has one thread). It is the
// one way to know whether an object outlived a call that may free it: an
// event handler, a message, a notice. TWeakRef<T> (below) is the typed form.

class TWeakLink {
public:
  TWeakLink() = default;
  explicit TWeakLink(TObject* AObject) { Attach(AObject); }
  TWeakLink(const TWeakLink& Other) { Attach(Other.FObject); }
  TWeakLink& operator=(const TWeakLink& Other) {
    if (this != &Other) Assign(Other.FObject);
    return *this;
  }
  ~TWeakLink() { Detach(); }

  TObject* Object() const { return FObject; }
  void Assign(TObject* AObject) {
    if (AObject == FObject) return;
    Detach();
    Attach(AObject);
  }

private:
  friend class TObject;
  inline void Attach(TObject* AObject);
  inline void Detach();

  TObject* FObject = nullptr;
  TWeakLink* FPrior = nullptr;
  TWeakLink* FNext = nullptr;
};

class TObject {
public:
  using MetaClass = TMetaClass;
  static const MetaClass* StaticClass();

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const;
  TClass ClassParent() const;
  bool InheritsFrom(TClass AClass) const;
  template <class T>
  bool InheritsFrom() const {
    return InheritsFrom(T::StaticClass());
  }

  // Called by Free before the destructor runs, while the object is whole.
  virtual void BeforeDestruction() {}
  // Frees the object: clears the weak references to it, BeforeDestruction,
  // then delete. (Through a pointer that may be nullptr, use FreeAndNil.)
  void Free();
  // Empties every weak reference to this object: it is dying. Free and the
  // destructor call it; a destructor that calls out before TObject's runs
  // may call it first, so that guards read the object as gone at once.
  void ClearWeakReferences();

private:
  friend class TWeakLink;
  TWeakLink* FWeakLinks = nullptr;  // the references to this object, newest first
};

void TWeakLink::Attach(TObject* AObject) {
  FObject = AObject;
  if (!AObject) return;
  FNext = AObject->FWeakLinks;
  if (FNext) FNext->FPrior = this;
  // A link on the stack (a destroy guard) is taken out of the list by its
  // destructor; the compiler cannot see that and warns of a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  AObject->FWeakLinks = this;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

void TWeakLink::Detach() {
  if (!FObject) return;
  if (FPrior) FPrior->FNext = FNext;
  else FObject->FWeakLinks = FNext;
  if (FNext) FNext->FPrior = FPrior;
  FObject = nullptr;
  FPrior = FNext = nullptr;
}

// The destroy guard: watches an object for its scope; Alive() turns false
// once the object dies. It is the one check, in the platform and in the
// library alike, after raising an event whose handler may free the sender
// or a neighbour:
//
//   TcxDestroyGuard guard(this);
//   OnClick(this);                 // the handler may free the control
//   if (!guard.Alive()) return;    // so it is not touched again
class TcxDestroyGuard {
public:
  explicit TcxDestroyGuard(TObject* AObject) : FLink(AObject) {}
  TcxDestroyGuard(const TcxDestroyGuard&) = delete;
  TcxDestroyGuard& operator=(const TcxDestroyGuard&) = delete;
  bool Alive() const { return FLink.Object() != nullptr; }

private:
  TWeakLink FLink;
};

// A weak reference to a T kept beyond a scope (a list, a field): Get() is
// nullptr once the object died. T may be an interface class (an abstract
// listener found with dynamic_cast): the object behind it is watched. An
// implementer outside the object model (no TObject) cannot be watched; the
// reference then keeps the pointer as given, and the list it came from,
// which a listener leaves when it dies, stays the check.
template <class T>
class TWeakRef {
public:
  TWeakRef() = default;
  TWeakRef(T* AObject) { Assign(AObject); }
  TWeakRef& operator=(T* AObject) {
    Assign(AObject);
    return *this;
  }

  T* Get() const { return FLink.Object() || !FWatched ? FTarget : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const TWeakRef& A, const T* B) { return A.Get() == B; }
  friend bool operator==(const TWeakRef& A, std::nullptr_t) { return !A; }

private:
  void Assign(T* AObject) {
    TObject* Object = ObjectOf(AObject);
    FLink.Assign(Object);
    FTarget = AObject;
    FWatched = Object != nullptr || AObject == nullptr;
  }
  static TObject* ObjectOf(T* AObject) {
    if constexpr (std::is_base_of_v<TObject, T>)
      return AObject;
    else
      return dynamic_cast<TObject*>(AObject);
  }

  TWeakLink FLink;
  T* FTarget = nullptr;  // the typed pointer, read only while the link holds
  bool FWatched = true;  // false: an implementer with no TObject behind it
};

// Weak references to the members of a list of pointers, taken before a loop
// that tells them something: a member freed by an earlier one's notice reads
// nullptr. A loop also skips a member no longer listed (it left, or the list
// was cleared), and guards the list's owner when a notice may free it:
//
//   TcxDestroyGuard Alive(this);
//   for (const auto& L : WeakCopy(FListeners)) {
//     if (!L || !Contains(FListeners, L.Get())) continue;
//     L->Changed(this);
//     if (!Alive.Alive()) return;
//   }
template <class TList>
auto WeakCopy(const TList& AList) {
  using T = std::remove_pointer_t<typename TList::value_type>;
  return std::vector<TWeakRef<T>>(AList.begin(), AList.end());
}

// Whether AList holds AItem.
template <class TList, class T>
bool Contains(const TList& AList, const T* AItem) {
  for (const auto& Item : AList)
    if (Item == AItem) return true;
  return false;
}

// A metaclass is an object too, so a class reference can be kept wherever
// objects are kept (such as the Objects of a string list).
class TMetaClass : public TObject {
public:
  template <class Self>
  TMetaClass(std::type_identity<Self>, const char16_t* AClassName, TClass AClassParent)
      : FClassName(AClassName), FClassParent(AClassParent), FCreate(DefaultFactory<Self>()) {}
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;
  ~TMetaClass() override;

  const String& ClassName() const { return FClassName; }
  TClass ClassParent() const { return FClassParent; }
  // True for this class and every class derived from AClass (nullptr: false).
  bool InheritsFrom(TClass AClass) const;
  // A new instance of the described class built with its default
  // constructor. Raises EInvalidOperation when the class is abstract or has
  // no default constructor.
  TObject* Create() const;
  // Whether Create() can build an instance.
  bool CanCreate() const { return FCreate != nullptr; }

protected:
  template <class Self>
  static TObject* (*DefaultFactory())() {
    if constexpr (!std::is_abstract_v<Self> && std::is_default_constructible_v<Self>)
      return []() -> TObject* { return new Self(); };
    else
      return nullptr;
  }
  [[noreturn]] void CannotCreate() const;

private:
  String FClassName;
  TClass FClassParent;
  TObject* (*FCreate)();
};

// The metaclass of a class, typed as the class's own metaclass kind.
template <class T>
auto ClassOf() {
  return T::StaticClass();
}

// The class reference of a hierarchy whose virtual constructor takes
// arguments: Create(args...) builds the described class as TBase. For
// example a persistent class built with its owner declares
//   using MetaClass = TConstructorMetaClass<TMyPersistent, TPersistent*>;
// before KORVANE_CLASS. Create() without arguments stays available for
// classes that also have a default constructor.
template <class TBase, class... CtorArgs>
class TConstructorMetaClass : public TMetaClass {
public:
  template <class Self>
  TConstructorMetaClass(std::type_identity<Self> ASelf, const char16_t* AClassName, TClass AClassParent)
      : TMetaClass(ASelf, AClassName, AClassParent) {
    if constexpr (!std::is_abstract_v<Self> && std::is_constructible_v<Self, CtorArgs...>)
      FCreateWith = [](CtorArgs... args) -> TBase* { return new Self(args...); };
  }
  using TMetaClass::Create;
  // Raises EInvalidOperation when the class is abstract or cannot be built
  // from these arguments.
  TBase* Create(CtorArgs... args) const {
    if (!FCreateWith) CannotCreate();
    return FCreateWith(args...);
  }
  bool CanCreateWith() const { return FCreateWith != nullptr; }

private:
  TBase* (*FCreateWith)(CtorArgs...) = nullptr;
};

#define KORVANE_CLASS(Self, Parent)                                                          \
public:                                                                                      \
  using inherited = Parent;                                                                  \
  static const MetaClass* StaticClass() {                                                    \
    static const MetaClass meta(std::type_identity<Self>{}, u"" #Self, Parent::StaticClass()); \
    return &meta;                                                                            \
  }                                                                                          \
  TClass ClassType() const override { return StaticClass(); }                                \
                                                                                             \
public:

// Frees Obj (when not nullptr) and sets the pointer to nullptr first.
template <class T>
void FreeAndNil(T*& Obj) {
  T* p = Obj;
  Obj = nullptr;
  if (p) p->Free();
}

// ---- Class registry by name ----------------------------------------------------------
// Names compare without regard to ASCII case. Registering the same class twice
// is ignored; another class under a registered name raises EFilerError.

void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClass(TClass AClass);
// Raises EClassNotFound "Class %s not found" when the name is unknown.
TClass FindClass(const String& AClassName);
// nullptr when the name is unknown.
TClass GetClass(const String& AClassName);

// ---- TPersistent ---------------------------------------------------------------------

class TFiler;

class TPersistent : public TObject {
  KORVANE_CLASS(TPersistent, TObject)

  // Copies Source into this object. The base asks Source to assign itself to
  // this object (Source->AssignTo(this)); nullptr Source raises EConvertError.
  virtual void Assign(TPersistent* Source);
  // Copies this object into Dest. The base raises EConvertError
  // "Cannot assign a <source class> to a <dest class>".
  virtual void AssignTo(TPersistent* Dest);
  // The object that owns this one in the naming hierarchy (nullptr: none).
  virtual TPersistent* GetOwner() const { return nullptr; }
  // Owner's name path, a dot, then the class name; just the class name
  // without an owner (components answer their name).
  virtual String GetNamePath() const;
  // Names the properties this object streams in a form of its own, each
  // through AFiler->DefineBinaryProperty; a writer or reader of properties
  // (TWriter::WriteProperties, TReader::ReadProperties) calls it. The base
  // defines none.
  virtual void DefineProperties(TFiler*) {}

protected:
  [[noreturn]] void AssignError(TPersistent* Source);
};

// The base of classes that are used through abstract interface classes
// (found with dynamic_cast).
class TInterfacedPersistent : public TPersistent {
  KORVANE_CLASS(TInterfacedPersistent, TPersistent)
};
