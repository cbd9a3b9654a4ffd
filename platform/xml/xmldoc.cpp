/*
 * Wraps a libxml2 tree for editing through TXMLDocument, TXMLNode and TXMLNodeList. A document is
 * read by ReadFileBytes or from text, checked by Parse (encoding, nesting depth, well-formedness)
 * and cleared of indentation, then written back by Serialize. Each raw node gets at most one
 * wrapper, made on first use by NodeOf and owned by the document's FNodes map. Wrappers hold raw
 * pointers, so every path that frees raw nodes calls ForgetNodes first. Node lists copy nothing:
 * they walk the raw sibling chain on every call, so counting and indexing are linear. Nodes
 * created but never linked are freed by FreeDetached or by Release.
 */
#include "platform/xml/xmldoc.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "platform/rtl/encoding.h"
#include "platform/xml/xmlinternal.h"

using xmlimpl::FromUTF8;
using xmlimpl::ToUTF8;

namespace {

// The pointer lives only as long as Text, so callers use it within the same full expression as the
// temporary string they pass.
const xmlChar* X(const std::string& Text) { return reinterpret_cast<const xmlChar*>(Text.c_str()); }

[[noreturn]] void Fail(const String& Message) { throw EXMLDocError(Message); }

// Splits "p:local" into its prefix and local name ("" and the name when
// there is no prefix).
void SplitName(const String& Name, String& Prefix, String& Local) {
  // Splits at the first colon, so "a:b:c" gives the prefix "a" and the local name "b:c"; CheckName
  // then rejects that local name because an NCName holds no colon.
  size_t colon = Name.find(u':');
  if (colon == String::npos) {
    Prefix.clear();
    Local = Name;
  } else {
    Prefix = Name.substr(0, colon);
    Local = Name.substr(colon + 1);
  }
}

// Both parts must be NCNames, for example "p:item" passes and "1x" fails; the prefix is checked
// only when there is one.
void CheckName(const String& Name) {
  String prefix, local;
  SplitName(Name, prefix, local);
  bool valid = xmlValidateNCName(X(ToUTF8(local)), 0) == 0 &&
               (prefix.empty() || xmlValidateNCName(X(ToUTF8(prefix)), 0) == 0);
  if (!valid) Fail(u"\"" + Name + u"\" is not a valid XML name");
}

// Text that XML 1.0 can hold: no control characters other than tab, line
// feed and carriage return, and no U+FFFE or U+FFFF.
void CheckText(const String& Text) {
  // Each UTF-16 code unit is tested on its own; the check runs before any change, so a rejected
  // value leaves the node as it was.
  for (Char c : Text) {
    bool bad = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    if (bad) {
      // Four hex digits and the terminator fit, since a code unit is at most 0xFFFF; U+0007, for
      // example, is reported as "U+0007".
      char code[8];
      std::snprintf(code, sizeof code, "%04X", unsigned(c));
      Fail(u"The text holds the character U+" + UTF8ToString(code) + u", which XML cannot store");
    }
  }
}

// The prefix comes from the node's namespace, not from its stored name, so a node in a default
// namespace (no prefix) gives just its local name.
String QualifiedName(const xmlNode* Node, const xmlNs* Ns) {
  String name = FromUTF8(Node->name);
  if (Ns != nullptr && Ns->prefix != nullptr) name = FromUTF8(Ns->prefix) + u":" + name;
  return name;
}

bool IsElement(const xmlNode* Node) { return Node->type == XML_ELEMENT_NODE; }

// HTML documents count as documents too, so the checks below treat both kinds alike.
bool IsDocument(const xmlNode* Node) {
  return Node->type == XML_DOCUMENT_NODE || Node->type == XML_HTML_DOCUMENT_NODE;
}

// A null pointer counts as blank; only space, tab, line feed and carriage return are blank.
bool IsBlank(const xmlChar* Text) {
  for (; Text != nullptr && *Text; ++Text)
    if (*Text != ' ' && *Text != '\t' && *Text != '\n' && *Text != '\r') return false;
  return true;
}

// Drops the whitespace-only text nodes of an element whose other children
// are not text: that whitespace is indentation. Text that stands with
// other text (mixed content) and the blanks that are an element's only
// content stay. The element's own children only, not theirs.
void StripOwnIndentation(xmlNode* Element) {
  // First pass: structure notes any child that is not text, and text notes any text child that
  // holds more than blanks.
  bool structure = false, text = false;
  for (xmlNode* child = Element->children; child; child = child->next) {
    if (child->type != XML_TEXT_NODE)
      structure = true;
    else if (!IsBlank(child->content))
      text = true;
  }
  // Nothing is dropped when the element holds only text (blanks that are its whole content stay),
  // when it has real text beside its elements (mixed content), or when xml:space="preserve" is in
  // effect (the call returns 1). Past this line every text child is blank.
  if (!structure || text || xmlNodeGetSpacePreserve(Element) == 1) return;
  // The next sibling is saved before unlinking, since freeing a child makes its next pointer
  // unusable.
  for (xmlNode* child = Element->children; child;) {
    xmlNode* next = child->next;
    if (child->type == XML_TEXT_NODE) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    }
    child = next;
  }
}

// StripOwnIndentation of the element and of every element below it.
void StripIndentation(xmlNode* Element) {
  // Recursion follows element nesting; this runs only when XML_PARSE_HUGE is off, so the parser's
  // own nesting limit bounds it.
  StripOwnIndentation(Element);
  for (xmlNode* child = Element->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) StripIndentation(child);
}

// FileName is set on the exception so callers can tell which file failed without parsing the
// message.
[[noreturn]] void FailFile(const String& FileName, const String& Reason) {
  EXMLDocError error(u"Cannot open the XML file \"" + FileName + u"\": " + Reason);
  error.FileName = FileName;
  throw error;
}

// A zero code is reported with ENOENT's text, so a message always has a reason.
String SystemReason(int Code) { return UTF8ToString(std::strerror(Code ? Code : ENOENT)); }

// The whole of a regular file of at most MaxXMLFileSize bytes. Opening does
// not wait (a pipe would block until someone writes to it), and reading
// stops past the limit even when the file grows meanwhile.
std::string ReadFileBytes(const String& FileName) {
  // The open is retried when a signal interrupts it; O_NONBLOCK keeps a FIFO from blocking the
  // open until a writer appears.
  int fd;
  do fd = ::open(ToUTF8(FileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) FailFile(FileName, SystemReason(errno));
  struct stat info {};
  // A failed fstat or a refusal from FileRefusal leaves refusal non-empty, so the read loop below
  // never starts and the file is rejected.
  String refusal = ::fstat(fd, &info) != 0 ? SystemReason(errno) : xmlimpl::FileRefusal(info);
  std::string bytes;
  char buffer[64 * 1024];
  // Reads in 64 KiB chunks until end of file, an error or the size limit.
  while (refusal.empty()) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried without counting as an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refusal = SystemReason(errno);
    // Zero means end of file; a negative count has already set the refusal above.
    if (n <= 0) break;
    // The limit is checked before appending, so bytes never exceeds MaxXMLFileSize; a file of
    // exactly that size is accepted.
    if (Int64(bytes.size()) + n > MaxXMLFileSize) refusal = xmlimpl::TooLargeReason();
    else bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  // Size, read and type refusals all raise here, after the descriptor is closed.
  if (!refusal.empty()) FailFile(FileName, refusal);
  return bytes;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A letter, then letters, digits, ".", "_" or "-".
bool IsEncodingName(const std::string& Name) {
  // The cast to unsigned char keeps the character tests defined for bytes above 0x7F.
  auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; };
  // The name must start with a letter, so "8859" or "" are not taken as names.
  return !Name.empty() && std::isalpha(static_cast<unsigned char>(Name[0])) &&
         std::all_of(Name.begin(), Name.end(), nameChar);
}

// The encoding named by the declaration at the start of Bytes ("" when
// there is none). Only "<?xml" followed by a blank starts the declaration
// ("<?xml-x ...?>" is a processing instruction), and only a well-formed
// encoding name counts.
std::string DeclaredEncoding(const std::string& Bytes) {
  // Works on raw bytes, before any decoding, so only ASCII declarations are recognised.
  auto blank = IsBlankChar;
  // At least "<?xml" plus one blank is needed at offset 0; "<?xml-stylesheet" fails because the
  // sixth byte is not blank.
  if (Bytes.size() < 6 || Bytes.rfind("<?xml", 0) != 0 || !blank(Bytes[5])) return std::string();
  // Without "?>" the search runs over the whole of Bytes.
  std::string decl = Bytes.substr(0, Bytes.find("?>"));
  size_t at = decl.find("encoding");
  // The byte before "encoding" is safe to read, since the declaration begins with "<?xml " and the
  // word cannot stand at offset 0; requiring a blank there rejects words such as "xencoding".
  if (at == std::string::npos || !blank(decl[at - 1])) return std::string();
  size_t pos = at + 8;
  while (pos < decl.size() && blank(decl[pos])) ++pos;
  // Blanks may surround the equals sign, as XML allows.
  if (pos >= decl.size() || decl[pos] != '=') return std::string();
  ++pos;
  while (pos < decl.size() && blank(decl[pos])) ++pos;
  // Either quote kind opens the value.
  if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) return std::string();
  // The value ends at the next quote of the same kind. For example, encoding='GBK' gives "GBK".
  size_t close = decl.find(decl[pos], pos + 1);
  if (close == std::string::npos) return std::string();
  std::string name = decl.substr(pos + 1, close - pos - 1);
  // A malformed name is treated as no declaration at all, so the parser falls back to its own
  // detection.
  return IsEncodingName(name) ? name : std::string();
}

// ASCII case-insensitive compare; the arguments are copies, so lowering them changes nothing of
// the caller's.
bool SameName(std::string A, std::string B) {
  auto lower = [](std::string& Text) {
    for (char& c : Text) c = char(std::tolower(static_cast<unsigned char>(c)));
  };
  lower(A);
  lower(B);
  return A == B;
}

// The encoding to read a file in. Files that say "GB2312" are often written
// in its common extension (GBK); reading them as GB18030, which holds both,
// keeps every character such a file has.
const char* ReadingEncoding(const std::string& Declared) {
  // Returns "GB18030" for any of the four names in any case; nullptr for the rest lets the parser
  // follow the declaration.
  if (SameName(Declared, "GB2312") || SameName(Declared, "GBK") || SameName(Declared, "EUC-CN") ||
      SameName(Declared, "CP936"))
    return "GB18030";
  return nullptr;
}

// The old string is freed first; an empty name leaves the document with no recorded encoding.
void SetDocEncoding(xmlDocPtr Doc, const std::string& Encoding) {
  if (Doc->encoding) xmlFree(const_cast<xmlChar*>(Doc->encoding));
  Doc->encoding = Encoding.empty() ? nullptr : xmlStrdup(X(Encoding));
}

// How deep elements may nest: the parser's own default limit.
constexpr int MaxXMLDepth = 256;

// Stops the parse of a document nested deeper than MaxXMLDepth, counting
// the elements the parser starts and ends (it keeps the context's other
// handlers). It also drops each element's indentation as the element ends,
// so that the blank nodes of a large file are freed while it is read, not
// all held until the end. Attached only to documents without a document
// type declaration: with one, the handlers would also see the elements of
// entity texts, which keep their blanks.
struct TDepthGuard {
  // Counts open elements, including refused ones, so that OnEnd's decrements stay balanced with
  // OnStart.
  int Depth = 0;
  bool Exceeded = false;
  // The line of the first element past the limit, for the error message.
  int Line = 0;
  // The handlers that were installed before Attach; every element within the limit is passed on to
  // them.
  startElementNsSAX2Func Start = nullptr;
  endElementNsSAX2Func End = nullptr;

  // Must run after the context is made and before the read; the guard must outlive the parse,
  // which it does as a local of Parse.
  void Attach(xmlParserCtxtPtr Ctxt) {
    Start = Ctxt->sax->startElementNs;
    End = Ctxt->sax->endElementNs;
    // _private is how the static callbacks below find this guard again.
    Ctxt->_private = this;
    Ctxt->sax->startElementNs = OnStart;
    Ctxt->sax->endElementNs = OnEnd;
  }
  static void OnStart(void* Context, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar* URI,
                      int NbNamespaces, const xmlChar** Namespaces, int NbAttributes, int NbDefaulted,
                      const xmlChar** Attributes) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(Context);
    auto* guard = static_cast<TDepthGuard*>(ctxt->_private);
    // The depth is raised even for an element that is refused, so its end event still balances the
    // count.
    if (++guard->Depth > MaxXMLDepth) {
      if (!guard->Exceeded) guard->Line = xmlSAX2GetLineNumber(ctxt);
      guard->Exceeded = true;
      // Stopping the parser makes the read end early; Parse then reports the depth error instead
      // of a generic one.
      xmlStopParser(ctxt);
      return;
    }
    guard->Start(Context, LocalName, Prefix, URI, NbNamespaces, Namespaces, NbAttributes, NbDefaulted, Attributes);
  }
  static void OnEnd(void* Context, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar* URI) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(Context);
    auto* guard = static_cast<TDepthGuard*>(ctxt->_private);
    // Elements past the limit were never started, so their end is not passed on; with Depth at
    // 257, for example, this returns and leaves 256.
    if (guard->Depth-- > MaxXMLDepth) return;
    // Read before End runs, since End moves the context to the parent element.
    xmlNode* element = ctxt->node;  // the element that ends
    guard->End(Context, LocalName, Prefix, URI);
    // Children have already been stripped at their own ends, so only this element's direct
    // children need it.
    if (element && element->type == XML_ELEMENT_NODE) StripOwnIndentation(element);
  }
};

// Parses Bytes without network access, entity expansion or DTD loading.
// Source names the file in messages ("" for text given in memory).
// Encoding, when given, overrides the declaration (which still names the
// document's encoding).
xmlDocPtr Parse(const std::string& Bytes, const String& Source, const char* Encoding) {
  // Any setup the library needs happens before the parser is used.
  xmlimpl::EnsureLibraries();
  // xmlCtxtReadMemory takes the size as an int, so larger buffers are refused here instead of
  // being truncated.
  if (Bytes.size() > size_t(INT_MAX)) Fail(u"The XML document \"" + Source + u"\" is too large");
  std::string declared = DeclaredEncoding(Bytes);
  // An encoding passed by the caller wins; otherwise only the GB family is overridden.
  if (Encoding == nullptr) Encoding = ReadingEncoding(declared);
  // XML_PARSE_IGNORE_ENC makes a forced encoding win over the declaration in the text.
  int options = XML_PARSE_NONET | (Encoding ? XML_PARSE_IGNORE_ENC : 0);
  // The parser's own limit on one text node (ten million bytes) lies below
  // the largest file read: a document within MaxXMLFileSize is read whole.
  // Lifting it lifts the parser's nesting limit too, which the depth guard
  // keeps, and its guard against entities that multiply: a document with a
  // document type declaration keeps every limit.
  const bool huge = Int64(Bytes.size()) <= MaxXMLFileSize && Bytes.find("<!DOCTYPE") == std::string::npos;
  // Only with this flag does the depth guard take over the nesting limit.
  if (huge) options |= XML_PARSE_HUGE;
  // Collects the messages and line reported below; it is made before the context so the parse is
  // covered.
  xmlimpl::TErrorCapture errors;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) Fail(u"Out of memory while reading XML");
  TDepthGuard depth;
  // The guard is attached exactly when the parser's own nesting limit is lifted.
  if (huge) depth.Attach(ctxt);
  std::string url = ToUTF8(Source);
  // Text given in memory has no URL, so nullptr is passed instead of an empty string.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, Bytes.data(), int(Bytes.size()), url.empty() ? nullptr : url.c_str(),
                                    Encoding, options);
  // Read from the context before it is freed on the next line.
  bool wellFormed = doc != nullptr && ctxt->wellFormed && !depth.Exceeded;
  xmlFreeParserCtxt(ctxt);
  // A stopped parse may leave no message of its own, so the depth error is added with the line
  // saved by the guard.
  if (depth.Exceeded) errors.Add("Excessive depth in document: more than " + std::to_string(MaxXMLDepth) + " levels",
                                 depth.Line, true);
  // Any captured error rejects the document even when the parser produced a tree.
  if (!wellFormed || errors.HasError()) {
    if (doc) xmlFreeDoc(doc);
    String place = Source.empty() ? String(u"Cannot load the XML text")
                                  : u"Cannot load the XML file \"" + Source + u"\"";
    // Used when the parser reported nothing but the document is still not well formed.
    String reason = errors.Message().empty() ? String(u"not a well-formed document")
                                             : UTF8ToString(errors.Message());
    EXMLDocError error(place + u": line " + UTF8ToString(std::to_string(errors.Line())) + u": " + reason);
    error.FileName = Source;
    error.Line = errors.Line();
    throw error;
  }
  // A forced encoding would otherwise be recorded as the document's. This puts back the declared
  // name (or none), so a GBK file is saved as GBK again and text from LoadFromXML keeps its own
  // declaration's name.
  if (Encoding) SetDocEncoding(doc, declared);
  // Without the guard, indentation is stripped after the read, from each top-level element down.
  if (!huge)  // else the guard dropped the indentation while reading
    for (xmlNode* child = doc->children; child; child = child->next)
      if (IsElement(child)) StripIndentation(child);
  return doc;
}

// Raises when a name, comment or processing instruction of the tree holds a
// character the encoding lacks: unlike text and attribute values, those
// cannot be written as character references.
void CheckWritable(xmlDocPtr Doc, const std::string& Encoding) {
  // Converts from UTF-8 into the target encoding; only names, comments and processing instructions
  // are tested.
  iconv_t cd = iconv_open(Encoding.c_str(), "UTF-8");
  // An encoding that iconv does not know but libxml2 does is written without this check.
  if (cd == iconv_t(-1)) return;  // an encoding only libxml2 knows: its own rules apply
  // Converts the whole text and reports whether every character converted; a null text fits.
  auto fits = [&](const xmlChar* Text) {
    if (Text == nullptr) return true;
    std::string in(reinterpret_cast<const char*>(Text));
    // Four output bytes per input byte plus room, so lack of space is not what makes a conversion
    // fail.
    std::string out(in.size() * 4 + 8, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    // Resets the shift state, so one text's state does not affect the next one's test.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
  };
  std::string bad;
  // An explicit stack avoids recursion on deep trees; it starts at the document node.
  std::vector<xmlNode*> pending{reinterpret_cast<xmlNode*>(Doc)};
  // Stops at the first text that does not fit; that text is named in the error.
  while (!pending.empty() && bad.empty()) {
    xmlNode* node = pending.back();
    pending.pop_back();
    if (node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE) {
      // A processing instruction's target may be what does not fit, and its
      // data may be absent.
      if (!fits(node->name)) bad = reinterpret_cast<const char*>(node->name);
      else if (!fits(node->content)) bad = reinterpret_cast<const char*>(node->content);
    } else if (node->type == XML_ELEMENT_NODE) {
      // The element's prefix is checked as well, but the error names the local name.
      if (!fits(node->name) || (node->ns && !fits(node->ns->prefix))) bad = reinterpret_cast<const char*>(node->name);
      for (xmlAttr* attr = node->properties; attr && bad.empty(); attr = attr->next)
        if (!fits(attr->name)) bad = reinterpret_cast<const char*>(attr->name);
    }
    // Only elements and the document are entered, so entity references and a DTD's declarations
    // are skipped.
    if (node->type == XML_ELEMENT_NODE || IsDocument(node))
      for (xmlNode* child = node->children; child; child = child->next) pending.push_back(child);
  }
  // Closed before Fail, so a rejected save does not leak the converter.
  iconv_close(cd);
  if (!bad.empty())
    Fail(u"\"" + UTF8ToString(bad) + u"\" holds characters the encoding " + UTF8ToString(Encoding) +
         u" cannot write in a name, comment or processing instruction");
}

// Fails on an unknown encoding or one that cannot hold a name, before any bytes are made.
std::string Serialize(xmlDocPtr Doc, const std::string& Encoding, bool Indent) {
  // The handler is looked up only to test the name, then closed at once.
  if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(Encoding.c_str()))
    xmlCharEncCloseFunc(handler);
  else
    Fail(u"Unknown encoding \"" + UTF8ToString(Encoding) + u"\"");
  CheckWritable(Doc, Encoding);
  xmlimpl::TErrorCapture errors;
  xmlChar* bytes = nullptr;
  int size = 0;
  // Indent 1 makes libxml2 add line breaks and indentation between elements.
  xmlDocDumpFormatMemoryEnc(Doc, &bytes, &size, Encoding.c_str(), Indent ? 1 : 0);
  // A null buffer is the only failure sign; the captured messages give the reason.
  if (bytes == nullptr) Fail(u"Cannot write the XML document: " + UTF8ToString(errors.Message()));
  std::string result(reinterpret_cast<char*>(bytes), size_t(size));
  // The buffer belongs to libxml2 and is freed with its own allocator once copied.
  xmlFree(bytes);
  return result;
}

// Links Node (unlinked) into Parent before Before (at the end when nullptr),
// without the merging of adjacent text nodes that libxml2's own calls do.
void LinkChild(xmlNode* Parent, xmlNode* Node, xmlNode* Before) {
  // Node must already be unlinked, or its old neighbours would still point at it. With Before
  // nullptr it goes after Parent->last; with Before given it takes Before's place and Before
  // follows it.
  Node->parent = Parent;
  Node->next = Before;
  Node->prev = Before ? Before->prev : Parent->last;
  // A node with no previous sibling becomes the parent's first child.
  if (Node->prev)
    Node->prev->next = Node;
  else
    Parent->children = Node;
  if (Before)
    Before->prev = Node;
  else
    Parent->last = Node;
}

// Namespace bound to Prefix ("" = default) on this very element.
xmlNs* OwnDeclaration(xmlNode* Element, const std::string& Prefix) {
  // Only declarations made on this element are searched, not those it inherits; a default
  // declaration has a null prefix, compared here as "".
  for (xmlNs* ns = Element->nsDef; ns; ns = ns->next) {
    std::string own = ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
    if (own == Prefix) return ns;
  }
  return nullptr;
}

// A scope that is nullptr or not an element finds nothing; otherwise libxml2 looks from the
// element up through its ancestors, and an empty prefix looks for the default namespace.
xmlNs* SearchNs(xmlNode* Scope, const std::string& Prefix) {
  if (Scope == nullptr || !IsElement(Scope)) return nullptr;
  return xmlSearchNs(Scope->doc, Scope, Prefix.empty() ? nullptr : X(Prefix));
}

// The first node of Node's attributes or children. The children of an
// entity reference are the entity's own (shared) and a DTD's are its
// declarations: neither is part of the tree to edit.
xmlNode* FirstOf(xmlNode* Node, bool Attributes) {
  // Only elements have attributes, so other nodes give an empty attribute list.
  if (Attributes) return IsElement(Node) ? reinterpret_cast<xmlNode*>(Node->properties) : nullptr;
  // These children are hidden, so lists and HasChildNodes show entity references and DTDs as
  // empty.
  if (Node->type == XML_ENTITY_REF_NODE || Node->type == XML_DTD_NODE) return nullptr;
  return Node->children;
}

}  // namespace

// ---- TXMLNode ---------------------------------------------------------------------

TXMLNode::TXMLNode(TXMLDocument* ADocument, _xmlNode* ANode) : FDocument(ADocument), FNode(ANode) {}

TXMLNode::~TXMLNode() = default;

TNodeType TXMLNode::NodeType() const {
  // Entity nodes and entity declarations both map to ntEntity; every other raw kind, such as
  // element or attribute declarations, maps to ntReserved.
  switch (FNode->type) {
    case XML_ELEMENT_NODE: return ntElement;
    case XML_ATTRIBUTE_NODE: return ntAttribute;
    case XML_TEXT_NODE: return ntText;
    case XML_CDATA_SECTION_NODE: return ntCData;
    case XML_ENTITY_REF_NODE: return ntEntityRef;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL: return ntEntity;
    case XML_PI_NODE: return ntProcessingInstr;
    case XML_COMMENT_NODE: return ntComment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return ntDocument;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return ntDocType;
    case XML_DOCUMENT_FRAG_NODE: return ntDocFragment;
    case XML_NOTATION_NODE: return ntNotation;
    default: return ntReserved;
  }
}

// DOM-style names: elements and attributes give their qualified name, and the fixed kinds give
// "#text" and the like.
String TXMLNode::NodeName() const {
  switch (FNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QualifiedName(FNode, FNode->ns);
    case XML_TEXT_NODE: return u"#text";
    case XML_CDATA_SECTION_NODE: return u"#cdata-section";
    case XML_COMMENT_NODE: return u"#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return u"#document";
    case XML_DOCUMENT_FRAG_NODE: return u"#document-fragment";
    // Processing instructions, entity references and DTDs give libxml2's stored name, such as a
    // target.
    default: return FromUTF8(FNode->name);
  }
}

String TXMLNode::LocalName() const {
  // Names without a namespace part fall back to NodeName, so a text node gives "#text".
  return IsElement(FNode) || FNode->type == XML_ATTRIBUTE_NODE ? FromUTF8(FNode->name) : NodeName();
}

String TXMLNode::Prefix() const {
  bool named = IsElement(FNode) || FNode->type == XML_ATTRIBUTE_NODE;
  // Only elements and attributes in a namespace have a prefix; other nodes give "".
  return named && FNode->ns ? FromUTF8(FNode->ns->prefix) : String();
}

String TXMLNode::NamespaceURI() const {
  bool named = IsElement(FNode) || FNode->type == XML_ATTRIBUTE_NODE;
  // Same rule as Prefix: an element or attribute with no namespace gives "".
  return named && FNode->ns ? FromUTF8(FNode->ns->href) : String();
}

namespace {

// The text of a node as Text() reads it, gathered without recursion and
// within MaxXMLTextSize: text and CDATA in document order, an entity
// reference read as its entity's text; comments and processing
// instructions inside an element are not part of its text. Every node
// visited costs one unit too, so references to empty entities cannot keep
// it busy either.
class TTextGatherer {
public:
  // A comment or processing instruction asked directly gives its own content; inside an element it
  // is skipped by Walk.
  std::string Of(xmlNode* Node) {
    switch (Node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE: Take(Node->content); break;
      case XML_ELEMENT_NODE:
      case XML_ATTRIBUTE_NODE:
      case XML_DOCUMENT_NODE:
      case XML_HTML_DOCUMENT_NODE:
      case XML_DOCUMENT_FRAG_NODE:
      case XML_ENTITY_REF_NODE: Walk(Node); break;
      default: {  // declarations: their own content, which holds no references
        // Declarations are read through xmlNodeGetContent, whose returned copy is freed here.
        xmlChar* content = xmlNodeGetContent(Node);
        Take(content);
        xmlFree(content);
      }
    }
    // The text is moved out, so each gatherer serves one call; Text makes a new one each time.
    return std::move(FText);
  }

private:
  // An entity reference resolves to its entity's children; an unknown entity contributes nothing.
  static xmlNode* FirstInside(xmlNode* Node) {
    if (Node->type != XML_ENTITY_REF_NODE) return Node->children;
    xmlEntity* entity = xmlGetDocEntity(Node->doc, Node->name);
    return entity ? entity->children : nullptr;
  }

  // The stack holds, for each level, the next sibling to visit; nullptr marks that a level is
  // done.
  void Walk(xmlNode* Node) {
    std::vector<xmlNode*> pending{FirstInside(Node)};
    while (!pending.empty()) {
      xmlNode* node = pending.back();
      if (node == nullptr) {
        pending.pop_back();
        continue;
      }
      // The top is advanced to the next sibling before any push, so the level resumes there after
      // the children are read.
      pending.back() = node->next;
      // One unit per node visited, so an entity that refers to itself ends in the size error
      // instead of looping without end.
      Spend(0);
      if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        Take(node->content);
      else if (node->type == XML_ELEMENT_NODE || node->type == XML_ENTITY_REF_NODE)
        pending.push_back(FirstInside(node));
    }
  }

  // Null content, such as an empty processing instruction, costs nothing.
  void Take(const xmlChar* Text) {
    if (Text == nullptr) return;
    size_t size = std::strlen(reinterpret_cast<const char*>(Text));
    // Charged before appending, so FText never grows past the budget.
    Spend(size);
    FText.append(reinterpret_cast<const char*>(Text), size);
  }

  void Spend(size_t Size) {
    // Each charge costs Size + 1. With 5 units left, a 4-byte text passes and leaves 0, and the
    // next node then fails.
    if (Int64(Size) + 1 > FBudget)
      Fail(u"The text is too long to read (more than " + UTF8ToString(std::to_string(MaxXMLTextSize)) +
           u" bytes)");
    FBudget -= Int64(Size) + 1;
  }

  std::string FText;
  Int64 FBudget = MaxXMLTextSize;
};

}  // namespace

// The bytes are gathered as UTF-8 and converted once at the end.
String TXMLNode::Text() const { return UTF8ToString(TTextGatherer().Of(FNode)); }

void TXMLNode::SetText(const String& Value) {
  // Checked before any change, so rejected text leaves the node untouched.
  CheckText(Value);
  std::string text = ToUTF8(Value);
  switch (FNode->type) {
    case XML_ELEMENT_NODE:
      // Clear deletes each child through Delete, which also drops their wrappers; empty text
      // leaves the element with no children.
      ChildNodes()->Clear();
      if (!text.empty()) LinkChild(FNode, xmlNewDocText(FNode->doc, X(text)), nullptr);
      break;
    case XML_ATTRIBUTE_NODE: {
      // The old value nodes lose their wrappers before the list is freed; the attribute always
      // gets one text child, even for "".
      xmlNode* old = FNode->children;
      for (xmlNode* child = old; child; child = child->next) FDocument->ForgetNodes(child);
      xmlFreeNodeList(old);
      FNode->children = FNode->last = nullptr;
      LinkChild(FNode, xmlNewDocText(FNode->doc, X(text)), nullptr);
      break;
    }
    case XML_COMMENT_NODE:
      // XML forbids "--" in a comment and a final "-", which would form "--->" when written.
      if (text.find("--") != std::string::npos || (!text.empty() && text.back() == '-'))
        Fail(u"A comment cannot hold \"--\" or end in \"-\"");
      xmlNodeSetContent(FNode, X(text));
      break;
    case XML_PI_NODE:
      // "?>" would end the instruction early when written.
      if (text.find("?>") != std::string::npos) Fail(u"A processing instruction cannot hold \"?>\"");
      xmlNodeSetContent(FNode, X(text));
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: xmlNodeSetContent(FNode, X(text)); break;
    // For example the document node or a DTD.
    default: Fail(u"The text of a node of kind \"" + NodeName() + u"\" cannot be set");
  }
}

Variant TXMLNode::NodeValue() const {
  // Null for the document and for an element with no children; any other node, an element with
  // content included, gives its Text.
  if (IsDocument(FNode) || (IsElement(FNode) && FNode->children == nullptr)) return Null();
  return Text();
}

// Null is written as empty text.
void TXMLNode::SetNodeValue(const Variant& Value) { SetText(VarIsNull(Value) ? String() : Value.AsString()); }

// ---- Attributes ----

namespace {

// Compares qualified names with the prefix taken from the namespace, walking the element's
// attributes in order.
xmlAttr* FindAttribute(xmlNode* Element, const String& Name) {
  for (xmlAttr* attr = Element->properties; attr; attr = attr->next)
    if (QualifiedName(reinterpret_cast<xmlNode*>(attr), attr->ns) == Name) return attr;
  return nullptr;
}

// The URI a namespace declaration attribute ("xmlns", "xmlns:p") stands for.
bool FindDeclaration(xmlNode* Element, const String& Name, String& URI) {
  std::string prefix;
  if (Name == u"xmlns")
    prefix.clear();
  else if (Name.rfind(u"xmlns:", 0) == 0)
    prefix = ToUTF8(Name.substr(6));
  else
    return false;
  xmlNs* ns = OwnDeclaration(Element, prefix);
  if (ns == nullptr) return false;
  URI = FromUTF8(ns->href);
  return true;
}

}  // namespace

// Ordinary attributes are searched first, then namespace declarations. A missing attribute, or any
// node that is not an element, gives Null under doAttrNull and "" otherwise.
Variant TXMLNode::Attributes(const String& AttrName) const {
  if (IsElement(FNode)) {
    if (xmlAttr* attr = FindAttribute(FNode, AttrName)) return FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr))->Text();
    String uri;
    if (FindDeclaration(FNode, AttrName, uri)) return uri;
  }
  return FDocument->HasOption(doAttrNull) ? Null() : Variant(String());
}

// Namespace declarations count as attributes here, as they do in Attributes.
bool TXMLNode::HasAttribute(const String& AttrName) const {
  String uri;
  return IsElement(FNode) && (FindAttribute(FNode, AttrName) || FindDeclaration(FNode, AttrName, uri));
}

void TXMLNode::SetAttributes(const String& AttrName, const Variant& Value) {
  if (!IsElement(FNode)) Fail(u"Only an element has attributes");
  // Declarations are not stored as attributes in libxml2, so they go to DeclareNamespace.
  if (AttrName == u"xmlns" || AttrName.rfind(u"xmlns:", 0) == 0) {
    if (VarIsNull(Value)) Fail(u"A namespace declaration cannot be removed");
    DeclareNamespace(AttrName == u"xmlns" ? String() : AttrName.substr(6), Value.AsString());
    return;
  }
  xmlAttr* attr = FindAttribute(FNode, AttrName);
  // Null removes the attribute; a missing one is left as it is.
  if (VarIsNull(Value)) {
    if (attr) AttributeNodes()->Remove(FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr)));
    return;
  }
  String text = Value.AsString();
  // Validated before either branch changes anything.
  CheckText(text);
  if (attr == nullptr) {
    // The name is checked only for a new attribute; an existing one already holds a valid name.
    CheckName(AttrName);
    String prefix, local;
    SplitName(AttrName, prefix, local);
    xmlNs* ns = nullptr;
    // A prefix must be declared on this element or an ancestor; this path never adds a
    // declaration.
    if (!prefix.empty() && (ns = SearchNs(FNode, ToUTF8(prefix))) == nullptr)
      Fail(u"The namespace prefix \"" + prefix + u"\" is not declared");
    // The new attribute is linked to the element by this call itself.
    attr = xmlNewNsProp(FNode, ns, X(ToUTF8(local)), X(ToUTF8(text)));
  } else {
    // An existing attribute keeps its place; only its value nodes are replaced.
    FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr))->SetText(text);
  }
}

Variant TXMLNode::GetAttributeNS(const String& LocalName, const String& NamespaceURI) const {
  if (IsElement(FNode)) {
    std::string uri = ToUTF8(NamespaceURI);
    // An empty URI is passed as nullptr, which matches only attributes in no namespace.
    if (xmlAttr* attr = xmlHasNsProp(FNode, X(ToUTF8(LocalName)), uri.empty() ? nullptr : X(uri)))
      return FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr))->Text();
  }
  return FDocument->HasOption(doAttrNull) ? Null() : Variant(String());
}

namespace {

// The namespace of URI to use under Prefix on Element: the one in scope, or
// a new declaration on Element when that is allowed.
xmlNs* ResolveNamespace(TXMLDocument* Doc, xmlNode* Element, xmlNode* Scope, const String& Prefix,
                        const String& URI) {
  // Scope is where the lookup starts and may differ from Element: a new element is not linked yet,
  // so its intended parent is searched instead.
  std::string prefix = ToUTF8(Prefix), uri = ToUTF8(URI);
  xmlNs* ns = SearchNs(Scope, prefix);
  // A prefix already bound to the same URI in scope is reused without a new declaration.
  if (ns && uri == reinterpret_cast<const char*>(ns->href)) return ns;
  // Any other case adds a declaration, which only doNamespaceDecl allows.
  if (!Doc->HasOption(doNamespaceDecl))
    Fail(u"The namespace \"" + URI + u"\" is not declared with the prefix \"" + Prefix + u"\"");
  // Binding the prefix to a second URI on one element would make the document invalid.
  if (xmlNs* own = OwnDeclaration(Element, prefix)) {
    if (uri == reinterpret_cast<const char*>(own->href)) return own;
    Fail(u"The prefix \"" + Prefix + u"\" is already bound to another namespace here");
  }
  // The declaration goes on Element itself, so it is in scope for it and its children.
  return xmlNewNs(Element, X(uri), prefix.empty() ? nullptr : X(prefix));
}

}  // namespace

void TXMLNode::SetAttributeNS(const String& QualifiedName, const String& NamespaceURI, const Variant& Value) {
  // No namespace means a plain attribute, handled by SetAttributes.
  if (NamespaceURI.empty()) {
    SetAttributes(QualifiedName, Value);
    return;
  }
  if (!IsElement(FNode)) Fail(u"Only an element has attributes");
  CheckName(QualifiedName);
  String prefix, local;
  SplitName(QualifiedName, prefix, local);
  std::string uri = ToUTF8(NamespaceURI);
  // Matched by local name and URI, so the prefix given does not have to match an existing
  // attribute's.
  xmlAttr* attr = xmlHasNsProp(FNode, X(ToUTF8(local)), X(uri));
  // Null removes a matching attribute; a missing one is left as it is.
  if (VarIsNull(Value)) {
    if (attr) AttributeNodes()->Remove(FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr)));
    return;
  }
  String text = Value.AsString();
  CheckText(text);
  // An existing attribute keeps its prefix and position; only its value changes.
  if (attr) {
    FDocument->NodeOf(reinterpret_cast<xmlNode*>(attr))->SetText(text);
    return;
  }
  // Unprefixed attributes are in no namespace under XML's rules, so a namespaced one needs a
  // prefix.
  if (prefix.empty()) Fail(u"An attribute in a namespace needs a prefix: \"" + QualifiedName + u"\"");
  xmlNs* ns = ResolveNamespace(FDocument, FNode, FNode, prefix, NamespaceURI);
  xmlNewNsProp(FNode, ns, X(ToUTF8(local)), X(ToUTF8(text)));
}

// An empty prefix declares the default namespace.
void TXMLNode::DeclareNamespace(const String& Prefix, const String& URI) {
  if (!IsElement(FNode)) Fail(u"Only an element declares namespaces");
  if (!Prefix.empty()) CheckName(Prefix);
  std::string prefix = ToUTF8(Prefix), uri = ToUTF8(URI);
  // Declaring the same prefix and URI again does nothing.
  if (xmlNs* own = OwnDeclaration(FNode, prefix)) {
    if (uri == reinterpret_cast<const char*>(own->href)) return;
    Fail(u"The prefix \"" + Prefix + u"\" is already bound to another namespace here");
  }
  xmlNewNs(FNode, X(uri), prefix.empty() ? nullptr : X(prefix));
}

TXMLNodeList* TXMLNode::AttributeNodes() {
  // The list is created on first use and lives as long as the node.
  if (!FAttributeNodes) FAttributeNodes.reset(new TXMLNodeList(this, true));
  return FAttributeNodes.get();
}

// ---- Tree ----

TXMLNodeList* TXMLNode::ChildNodes() {
  // Made on first use like AttributeNodes; both lists read the raw tree on every call.
  if (!FChildNodes) FChildNodes.reset(new TXMLNodeList(this, false));
  return FChildNodes.get();
}

// Goes through FirstOf, so entity references and DTDs report no children.
bool TXMLNode::HasChildNodes() const { return FirstOf(FNode, false) != nullptr; }

bool TXMLNode::IsTextElement() const {
  // True only for an element with at least one child, all of them text or CDATA.
  if (!IsElement(FNode) || FNode->children == nullptr) return false;
  for (xmlNode* child = FNode->children; child; child = child->next)
    if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) return false;
  return true;
}

TXMLNode* TXMLNode::ParentNode() const {
  // The document has no parent; an attribute's parent is its element.
  if (IsDocument(FNode) || FNode->parent == nullptr) return nullptr;
  return FDocument->NodeOf(FNode->parent);
}

TXMLNode* TXMLNode::NextSibling() const {
  // The document node has no siblings, even though libxml2 can link other nodes beside it.
  if (IsDocument(FNode) || FNode->next == nullptr) return nullptr;
  return FDocument->NodeOf(FNode->next);
}

TXMLNode* TXMLNode::AddChild(const String& TagName, const String& NamespaceURI, Integer Index) {
  if (!IsElement(FNode) && !IsDocument(FNode)) Fail(u"Only an element or the document has child elements");
  // Resolved in this node's scope, so prefixes find declarations on it and its ancestors; under
  // the document there is no scope, so a prefixed name without a URI fails.
  TXMLNode* child = FDocument->CreateElementIn(TagName, NamespaceURI, IsElement(FNode) ? FNode : nullptr);
  // When linking fails, for example a second document element or a bad index, the unlinked new
  // element is freed before rethrowing.
  try {
    if (Index < 0)
      ChildNodes()->Append(child);  // no counting: a long list grows in constant time
    else
      ChildNodes()->Insert(Index, child);
  } catch (...) {
    FDocument->FreeDetached(child);
    throw;
  }
  return child;
}

// ---- TXMLNodeList -----------------------------------------------------------------

_xmlNode* TXMLNodeList::FirstRaw() const { return FirstOf(FOwner->FNode, FAttributes); }

// Linear in the number of nodes.
Integer TXMLNodeList::Count() const {
  Integer count = 0;
  for (xmlNode* node = FirstRaw(); node; node = node->next) ++count;
  return count;
}

TXMLNode* TXMLNodeList::Nodes(Integer Index) const {
  // Index steps along the chain; a negative index or one past the end raises.
  xmlNode* node = FirstRaw();
  for (Integer i = 0; node && i < Index; ++i) node = node->next;
  if (Index < 0 || node == nullptr)
    Fail(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  return FOwner->FDocument->NodeOf(node);
}

TXMLNode* TXMLNodeList::Nodes(const String& Name) const {
  if (TXMLNode* node = FindNode(Name)) return node;
  // Missing children are made under doNodeAutoCreate; missing attributes never are.
  if (FAttributes || !FOwner->FDocument->HasOption(doNodeAutoCreate))
    Fail(u"Node \"" + Name + u"\" not found");
  return FOwner->AddChild(Name);
}

TXMLNode* TXMLNodeList::First() const {
  xmlNode* node = FirstRaw();
  return node ? FOwner->FDocument->NodeOf(node) : nullptr;
}

// Walks the whole chain, since Last is not tracked here.
TXMLNode* TXMLNodeList::Last() const {
  xmlNode* last = nullptr;
  for (xmlNode* node = FirstRaw(); node; node = node->next) last = node;
  return last ? FOwner->FDocument->NodeOf(last) : nullptr;
}

TXMLNode* TXMLNodeList::FindNode(const String& NodeName) const {
  for (xmlNode* node = FirstRaw(); node; node = node->next) {
    // A wrapper is made for every node passed, and kept until the node is forgotten.
    TXMLNode* wrapper = FOwner->FDocument->NodeOf(node);
    if (wrapper->NodeName() == NodeName) return wrapper;
  }
  return nullptr;
}

TXMLNode* TXMLNodeList::FindNode(const String& LocalName, const String& NamespaceURI) const {
  for (xmlNode* node = FirstRaw(); node; node = node->next) {
    TXMLNode* wrapper = FOwner->FDocument->NodeOf(node);
    if (wrapper->LocalName() == LocalName && wrapper->NamespaceURI() == NamespaceURI) return wrapper;
  }
  return nullptr;
}

// A null Node or one not in the list gives -1.
Integer TXMLNodeList::IndexOf(const TXMLNode* Node) const {
  Integer index = 0;
  for (xmlNode* node = FirstRaw(); node; node = node->next, ++index)
    if (Node && node == Node->FNode) return index;
  return -1;
}

// Counting after the append makes Add linear; the result is the new node's index, the last one.
Integer TXMLNodeList::Add(TXMLNode* Node) {
  Append(Node);
  return Count() - 1;
}

void TXMLNodeList::Append(TXMLNode* Node) {
  // A null node is refused with the same message as a node from another document.
  if (Node == nullptr || Node->FDocument != FOwner->FDocument) Fail(u"The node belongs to another document");
  Link(Node, nullptr);
}

void TXMLNodeList::Insert(Integer Index, TXMLNode* Node) {
  if (Node == nullptr || Node->FDocument != FOwner->FDocument) Fail(u"The node belongs to another document");
  // Index == Count is allowed and appends.
  if (Index < 0 || Index > Count())
    Fail(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  xmlNode* before = FirstRaw();
  // Walks to the node now at Index; at the end Before stays nullptr.
  for (Integer i = 0; before && i < Index; ++i) before = before->next;
  Link(Node, before);
}

// Moves Node into this list in front of Before, unlinking it from wherever it was.
void TXMLNodeList::Link(TXMLNode* Node, _xmlNode* Before) {
  xmlNode* parent = FOwner->FNode;
  xmlNode* node = Node->FNode;
  if (FAttributes) {
    if (!IsElement(parent) || node->type != XML_ATTRIBUTE_NODE) Fail(u"Only an attribute goes into an attribute list");
    // An attribute already on this element stays where it is.
    if (node->parent == parent) return;
    String name = Node->NodeName();
    if (node->parent) xmlUnlinkNode(node);
    // A same-named attribute on the target is removed, so names stay unique on the element; Before
    // is ignored for attributes.
    if (xmlAttr* old = FindAttribute(parent, name)) Remove(FOwner->FDocument->NodeOf(reinterpret_cast<xmlNode*>(old)));
    // libxml2 appends an attribute to the element's attributes, not to its children.
    xmlAddChild(parent, node);  // an attribute goes to the end of the element's attributes
    return;
  }
  // An element takes any node but an attribute, a document or a DTD; the document takes only
  // elements, comments and processing instructions, so text cannot stand at the top level.
  bool fits = (IsElement(parent) && node->type != XML_ATTRIBUTE_NODE && !IsDocument(node) &&
               node->type != XML_DTD_NODE) ||
              (IsDocument(parent) && (IsElement(node) || node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE));
  if (!fits) Fail(u"A node of kind \"" + Node->NodeName() + u"\" cannot go here");
  // Walking up from the parent stops a node from being placed inside its own subtree.
  for (xmlNode* up = parent; up; up = up->parent)
    if (up == node) Fail(u"A node cannot go inside itself");
  // A document holds one document element; placing that same element again is allowed.
  if (IsDocument(parent) && IsElement(node)) {
    xmlNode* root = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(parent));
    if (root && root != node) Fail(u"The document already has a document element");
  }
  // Already there: in front of Before (or last, for the end).
  if (Before == node || (node->parent == parent && node->next == Before)) return;
  // Unlinked first because LinkChild expects a free node. LinkChild is used because libxml2's own
  // calls merge adjacent text nodes, which frees a node that its wrapper still points to.
  if (node->parent) xmlUnlinkNode(node);
  LinkChild(parent, node, Before);
}

void TXMLNodeList::Delete(Integer Index) {
  // Nodes raises for a bad index, before anything is freed.
  xmlNode* node = Nodes(Index)->FNode;
  // The wrappers of the node and its whole subtree are dropped before the free, so pointers a
  // caller kept to them dangle from here on.
  FOwner->FDocument->ForgetNodes(node);
  xmlUnlinkNode(node);
  xmlFreeNode(node);
}

// Returns the former index, or -1 when the node was not in the list.
Integer TXMLNodeList::Remove(TXMLNode* Node) {
  Integer index = IndexOf(Node);
  if (index >= 0) Delete(index);
  return index;
}

void TXMLNodeList::Clear() {
  while (FirstRaw()) Delete(0);
}

// ---- TXMLDocument -----------------------------------------------------------------

TXMLDocument::TXMLDocument(TComponent* AOwner) : TComponent(AOwner) {}

// Release frees the tree and every wrapper, so node pointers from this document dangle afterwards.
TXMLDocument::~TXMLDocument() { Release(); }

// Every call that reads or changes the tree goes through this first.
void TXMLDocument::CheckActive() const {
  if (FDoc == nullptr) Fail(u"The XML document is not active");
}

void TXMLDocument::Adopt(_xmlDoc* Doc) {
  // The old tree and its wrappers go before the new one is taken.
  Release();
  FDoc = Doc;
}

void TXMLDocument::Release() {
  if (FDoc == nullptr) return;
  // Nodes made and never put into the tree are freed here.
  std::vector<xmlNode*> detached;
  // Wrapped nodes with no parent were created and never linked, or were unlinked; xmlFreeDoc would
  // not free them.
  for (auto& [key, wrapper] : FNodes) {
    xmlNode* node = wrapper->FNode;
    if (node->parent == nullptr && !IsDocument(node)) detached.push_back(node);
  }
  // Wrappers go before the nodes are freed; only the detached roots are freed, each with its own
  // subtree.
  FNodes.clear();
  for (xmlNode* node : detached) xmlFreeNode(node);
  xmlFreeDoc(FDoc);
  FDoc = nullptr;
}

void TXMLDocument::SetActive(bool Value) {
  // Setting the current state again does nothing.
  if (Value == Active()) return;
  if (!Value) {
    Release();
  } else if (!FFileName.empty()) {
    LoadFromFile(FFileName);
  } else if (!FXMLText.empty()) {
    LoadFromXML(FXMLText);
  } else {
    xmlimpl::EnsureLibraries();
    Adopt(xmlNewDoc(X(std::string("1.0"))));
  }
}

void TXMLDocument::SetFileName(const String& Value) {
  FFileName = Value;
  // Setting a file name clears the stored text, so that the file is the source the next activation
  // uses.
  if (!Value.empty()) FXMLText.clear();
}

void TXMLDocument::LoadFromFile(const String& AFileName) {
  // Released before reading, so a failed load leaves the document inactive with the new name set.
  Release();
  FFileName = AFileName;
  FXMLText.clear();
  Adopt(Parse(ReadFileBytes(AFileName), AFileName, nullptr));
}

void TXMLDocument::LoadFromXML(const String& XMLText) {
  // As with LoadFromFile, a failed parse leaves the document inactive, the text kept.
  Release();
  FFileName.clear();
  FXMLText = XMLText;
  // The text is characters already: its declaration's encoding only names
  // the document's.
  Adopt(Parse(ToUTF8(XMLText), String(), "UTF-8"));
}

void TXMLDocument::SaveToFile(const String& AFileName) {
  CheckActive();
  // An empty name saves to the file the document was loaded from or named with.
  String target = AFileName.empty() ? FFileName : AFileName;
  if (target.empty()) Fail(u"No file name to save the XML document to");
  // A document with no recorded encoding is saved as UTF-8.
  String encoding = Encoding().empty() ? String(u"UTF-8") : Encoding();
  xmlimpl::WriteFileAtomically(target, Serialize(FDoc, ToUTF8(encoding), HasOption(doNodeAutoIndent)));
}

String TXMLDocument::XML() const {
  CheckActive();
  // Written as UTF-8, whatever the document's encoding, since the result is a String of
  // characters.
  std::string body = Serialize(FDoc, "UTF-8", HasOption(doNodeAutoIndent));
  // The declaration names the document's encoding, though the text itself
  // is characters.
  size_t end = body.find("?>");
  // libxml2's declaration is cut up to the first "?>", along with the line feed after it.
  if (body.rfind("<?xml", 0) == 0 && end != std::string::npos) {
    body.erase(0, end + 2);
    if (!body.empty() && body[0] == '\n') body.erase(0, 1);
  }
  // For example, with the encoding ISO-8859-1 the text begins with <?xml version="1.0"
  // encoding="ISO-8859-1"?>; without an encoding the declaration has none.
  String version = Version().empty() ? String(u"1.0") : Version();
  String decl = u"<?xml version=\"" + version + u"\"";
  if (!Encoding().empty()) decl += u" encoding=\"" + Encoding() + u"\"";
  return decl + u"?>\n" + UTF8ToString(body);
}

String TXMLDocument::Encoding() const {
  CheckActive();
  return FromUTF8(FDoc->encoding);
}

// Only records the name; an encoding libxml2 does not know raises when the document is saved.
void TXMLDocument::SetEncoding(const String& Value) {
  CheckActive();
  if (FDoc->encoding) xmlFree(const_cast<xmlChar*>(FDoc->encoding));
  FDoc->encoding = Value.empty() ? nullptr : xmlStrdup(X(ToUTF8(Value)));
}

String TXMLDocument::Version() const {
  CheckActive();
  return FromUTF8(FDoc->version);
}

void TXMLDocument::SetVersion(const String& Value) {
  CheckActive();
  // Any version other than these two is refused before the old one is freed.
  if (Value != u"1.0" && Value != u"1.1") Fail(u"Unsupported XML version \"" + Value + u"\"");
  if (FDoc->version) xmlFree(const_cast<xmlChar*>(FDoc->version));
  FDoc->version = xmlStrdup(X(ToUTF8(Value)));
}

TXMLNode* TXMLDocument::Node() {
  CheckActive();
  // The document node itself, whose children are the top-level nodes.
  return NodeOf(reinterpret_cast<xmlNode*>(FDoc));
}

TXMLNodeList* TXMLDocument::ChildNodes() { return Node()->ChildNodes(); }

TXMLNode* TXMLDocument::DocumentElement() {
  CheckActive();
  // nullptr when the document has no document element yet.
  xmlNode* root = xmlDocGetRootElement(FDoc);
  return root ? NodeOf(root) : nullptr;
}

void TXMLDocument::SetDocumentElement(TXMLNode* Value) {
  CheckActive();
  // The node must be an element wrapped by this document.
  if (Value == nullptr || Value->FDocument != this || !IsElement(Value->FNode))
    Fail(u"The document element must be an element of this document");
  xmlNode* old = xmlDocGetRootElement(FDoc);
  if (old == Value->FNode) return;
  // Value may lie inside the old root; unlinking it first means freeing the old root does not free
  // it.
  if (Value->FNode->parent) xmlUnlinkNode(Value->FNode);
  // The new root takes the old one's place, in front of it, or goes last when there was none.
  LinkChild(reinterpret_cast<xmlNode*>(FDoc), Value->FNode, old);
  if (old) {
    // The old root goes with all its wrappers, as Delete does.
    ForgetNodes(old);
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
}

TXMLNode* TXMLDocument::CreateNode(const String& NameOrData, TNodeType NodeType, const String& AddlData) {
  CheckActive();
  std::string data = ToUTF8(NameOrData);
  xmlNode* node = nullptr;
  switch (NodeType) {
    // Elements made this way are in no namespace; a prefixed name must have its prefix in scope,
    // and the document gives no scope.
    case ntElement: return CreateElement(NameOrData, String());
    case ntAttribute: {
      CheckName(NameOrData);
      // A prefix needs a namespace, which only SetAttributeNS sets.
      if (NameOrData.find(u':') != String::npos) Fail(u"Create an attribute with a prefix through SetAttributeNS");
      // The attribute is not linked to any element until it is added to an attribute list.
      node = reinterpret_cast<xmlNode*>(xmlNewDocProp(FDoc, X(data), nullptr));
      break;
    }
    case ntText:
      CheckText(NameOrData);
      node = xmlNewDocText(FDoc, X(data));
      break;
    case ntCData:
      CheckText(NameOrData);
      // The length is passed explicitly, as xmlNewCDataBlock expects.
      node = xmlNewCDataBlock(FDoc, X(data), int(data.size()));
      break;
    case ntComment:
      // Made empty so that SetText below applies the comment rules to the text.
      node = xmlNewDocComment(FDoc, X(std::string()));
      break;
    case ntProcessingInstr:
      CheckName(NameOrData);
      // The target is checked as a name; the data goes through SetText so that "?>" is refused.
      node = xmlNewDocPI(FDoc, X(data), nullptr);
      break;
    // Raises before NodeOf, so no wrapper of a null node is ever made.
    default: Fail(u"Nodes of this kind cannot be created");
  }
  TXMLNode* wrapper = NodeOf(node);
  // A text refused by SetText frees the new node instead of leaving it unlinked.
  try {
    if (NodeType == ntComment) wrapper->SetText(NameOrData);
    if (NodeType == ntProcessingInstr) wrapper->SetText(AddlData);
  } catch (...) {
    FreeDetached(wrapper);
    throw;
  }
  return wrapper;
}

TXMLNode* TXMLDocument::CreateElement(const String& TagName, const String& NamespaceURI) {
  CheckActive();
  return CreateElementIn(TagName, NamespaceURI, nullptr);
}

TXMLNode* TXMLDocument::CreateElementIn(const String& TagName, const String& NamespaceURI, _xmlNode* Scope) {
  CheckName(TagName);
  String prefix, local;
  SplitName(TagName, prefix, local);
  // Made without a namespace; the namespace is set below, once it is resolved.
  xmlNode* node = xmlNewDocNode(FDoc, nullptr, X(ToUTF8(local)), nullptr);
  // Wrapped at once, so FreeDetached can free the node if resolution fails.
  TXMLNode* wrapper = NodeOf(node);
  try {
    xmlNs* ns = nullptr;
    if (!NamespaceURI.empty()) {
      // May add a declaration on the new element itself when doNamespaceDecl allows it.
      ns = ResolveNamespace(this, node, Scope, prefix, NamespaceURI);
    } else if (!prefix.empty()) {
      // A prefix without a URI needs a declaration in scope.
      ns = SearchNs(Scope, ToUTF8(prefix));
      if (ns == nullptr) Fail(u"The namespace prefix \"" + prefix + u"\" is not declared");
    } else {
      // An unprefixed name takes the default namespace in scope: under an element with
      // xmlns="urn:a", "item" is placed in urn:a.
      ns = SearchNs(Scope, std::string());  // the default namespace in scope
    }
    xmlSetNs(node, ns);
  } catch (...) {
    FreeDetached(wrapper);
    throw;
  }
  return wrapper;
}

TXMLNode* TXMLDocument::AddChild(const String& TagName, const String& NamespaceURI) {
  // Adds to the document node, where only a single document element is allowed.
  return Node()->AddChild(TagName, NamespaceURI);
}

void TXMLDocument::FreeDetached(TXMLNode* Node) {
  xmlNode* node = Node->FNode;
  // A node that is linked belongs to the tree and is left alone.
  if (node->parent != nullptr) return;
  ForgetNodes(node);
  xmlFreeNode(node);
}

TXMLNode* TXMLDocument::NodeOf(_xmlNode* Node) {
  // operator[] adds an empty slot on first lookup; it is filled once, so later calls give the same
  // wrapper.
  auto& slot = FNodes[Node];
  if (!slot) slot.reset(new TXMLNode(this, Node));
  return slot.get();
}

void TXMLDocument::ForgetNodes(_xmlNode* Node) {
  // With no wrappers there is nothing to drop, and the subtree walk is skipped.
  if (FNodes.empty()) return;
  FNodes.erase(Node);
  if (Node->type == XML_ELEMENT_NODE)
    for (xmlAttr* attr = Node->properties; attr; attr = attr->next) ForgetNodes(reinterpret_cast<xmlNode*>(attr));
  // The children of an entity reference belong to the entity and are shared, so they are not
  // walked.
  if (Node->type == XML_ENTITY_REF_NODE) return;  // its children are the entity's
  // Recursion is as deep as the subtree's nesting.
  for (xmlNode* child = Node->children; child; child = child->next) ForgetNodes(child);
}
