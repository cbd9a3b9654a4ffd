/*
 * Exercises the XML document wrapper from end to end. Trees are built in memory, saved to files in
 * GB2312 or UTF-8, read back, and compared through Describe's one-line-per-node text. Other tests
 * cover how loading fails: malformed text, non-regular or oversized files, entity expansion past a
 * budget, and external entities and DTDs. They also cover whitespace handling on reading,
 * attributes and namespaces, editing of child lists, and a failed save that must keep the old
 * file. Files live in a TTempFolder and are read and written as raw bytes through ReadBytes and
 * WriteBytes.
 */
#include "platform/xml/xmldoc.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/platform/xml/xmltestutil.h"

namespace {

// Used both to declare the xsi prefix and to look attributes up by namespace URI.
const String XsiNamespace = u"http://www.w3.org/2001/XMLSchema-instance";

// A record file in the shape the program writes: the document element with
// its schema location, sections, a code-list element and text leaves.
void BuildRecord(TXMLDocument& Doc) {
  // As the tests show, doNodeAutoCreate lets a list's Nodes(name) create a missing child,
  // doAttrNull makes an absent attribute read as Null, and doNamespaceDecl puts the xmlns:xsi
  // declaration into the saved file.
  Doc.SetOptions({doNodeAutoCreate, doNodeAutoIndent, doAttrNull, doAutoPrefix, doNamespaceDecl});
  // The document must be active before a child can be added; use of an inactive document throws.
  Doc.SetActive(true);
  Doc.SetVersion(u"1.0");
  Doc.SetEncoding(u"GB2312");
  TXMLNode* root = Doc.AddChild(u"metadata");
  root->SetAttributeNS(u"xsi:noNamespaceSchemaLocation", XsiNamespace, u"mgsd.xsd");
  TXMLNode* info = root->AddChild(u"dataIdInfo");
  // The title mixes CJK text, spaces and a colon, so names and text in each encoding are checked.
  info->AddChild(u"resTitle")->SetText(u"黄河流域地质图 1:20万");
  // Line breaks, a tab and markup characters must come back unchanged after escaping.
  info->AddChild(u"resAbs")->SetText(u"第一行\r\n第二行\t<&>\"'");
  // Blanks at both ends, an all-blank text and an empty element check that reading neither trims
  // text nor mistakes it for indentation.
  info->AddChild(u"spaced")->SetText(u"  两端空格  ");
  info->AddChild(u"blanks")->SetText(u"   ");
  info->AddChild(u"empty");
  TXMLNode* code = info->AddChild(u"dataLang");
  // A code-list element carries its value in an attribute and has no text.
  code->AddChild(u"LanguageCd")->SetAttributes(u"value", u"zh");
  root->AddChild(u"mdContact")->AddChild(u"rpOrgName")->SetText(u"中国地质调查局");
}

// The tree as text, one line per node, to compare two documents.
void Describe(TXMLNode* Node, String& Out, int Depth = 0) {
  // Two spaces per depth. Text nodes add their content in brackets and attributes add @name=value,
  // so a stray or lost whitespace node changes the output.
  Out += String(size_t(Depth) * 2, u' ') + Node->NodeName();
  if (Node->NodeType() == ntText) Out += u" [" + Node->Text() + u"]";
  for (Integer i = 0; i < Node->AttributeNodes()->Count(); ++i) {
    TXMLNode* attr = Node->AttributeNodes()->Nodes(i);
    Out += u" @" + attr->NodeName() + u"=" + attr->Text();
  }
  Out += u"\n";
  // Only child nodes are recursed into; attributes are listed on their element's line.
  for (Integer i = 0; i < Node->ChildNodes()->Count(); ++i) Describe(Node->ChildNodes()->Nodes(i), Out, Depth + 1);
}

String Describe(TXMLDocument& Doc) {
  String out;
  // The walk starts at the document element, so the declaration is not part of the comparison.
  Describe(Doc.DocumentElement(), out);
  return out;
}

TEST(XMLDocument, RecordRoundTripsInEachEncoding) {
  TTempFolder folder;
  // Both encodings write the same file in turn.
  for (const char16_t* encoding : {u"GB2312", u"UTF-8"}) {
    SCOPED_TRACE(StringToUTF8(encoding));
    TXMLDocument written(nullptr);
    BuildRecord(written);
    // Changing the encoding after building affects only how the file is written.
    written.SetEncoding(encoding);
    String expected = Describe(written);
    String file = folder("record.xml");
    written.SaveToFile(file);

    std::string bytes = ReadBytes(file);
    // rfind at position 0 tests that the bytes begin with the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"" + StringToUTF8(encoding) + "\"?>", 0), 0u);
    // The same characters must appear as GB2312 bytes in one case and as UTF-8 bytes in the other.
    std::string chinese = encoding == String(u"GB2312") ? StringToGB2312(u"中国地质调查局") : StringToUTF8(u"中国地质调查局");
    EXPECT_NE(bytes.find(chinese), std::string::npos) << "the text is stored as characters of the encoding";
    EXPECT_NE(bytes.find("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""), std::string::npos);
    EXPECT_NE(bytes.find("xsi:noNamespaceSchemaLocation=\"mgsd.xsd\""), std::string::npos);
    EXPECT_NE(bytes.find("\n  <dataIdInfo>"), std::string::npos) << "indented";

    TXMLDocument read(nullptr);
    read.LoadFromFile(file);
    EXPECT_TRUE(read.Active());
    EXPECT_EQ(read.Encoding(), encoding);
    EXPECT_EQ(read.Version(), u"1.0");
    EXPECT_EQ(Describe(read), expected) << "indentation adds no text nodes and no text is changed";
    // Lookup goes by local name and namespace URI, not by the prefix.
    EXPECT_EQ(VarToStr(read.DocumentElement()->GetAttributeNS(u"noNamespaceSchemaLocation", XsiNamespace)), u"mgsd.xsd");
  }
}

TEST(XMLDocument, CharactersOutsideTheEncodingBecomeReferences) {
  TTempFolder folder;
  // The euro sign, an emoji outside the BMP and a CJK Extension B character are all lacking in
  // GB2312.
  const String text = u"欧元€ 表情😀 扩展𠀀";
  TXMLDocument written(nullptr);
  written.SetActive(true);
  written.SetEncoding(u"GB2312");
  TXMLNode* root = written.AddChild(u"metadata");
  root->AddChild(u"resTitle")->SetText(text);
  root->SetAttributes(u"note", text);
  written.SaveToFile(folder("refs.xml"));

  std::string bytes = ReadBytes(folder("refs.xml"));
  // References carry the decimal code point of the whole character, not of each surrogate: € is
  // U+20AC = 8364 and 😀 is U+1F600 = 128512.
  EXPECT_NE(bytes.find("&#8364;"), std::string::npos);
  EXPECT_NE(bytes.find("&#128512;"), std::string::npos);
  // The search starts after the declaration's "?>", since the declaration itself holds '?'.
  EXPECT_EQ(bytes.find('?', bytes.find("?>") + 2), std::string::npos) << "no character replaced by '?'";

  TXMLDocument read(nullptr);
  read.LoadFromFile(folder("refs.xml"));
  EXPECT_EQ(read.DocumentElement()->ChildNodes()->Nodes(0)->Text(), text);
  // References in attribute values decode back to the same text as those in element content.
  EXPECT_EQ(VarToStr(read.DocumentElement()->Attributes(u"note")), text);
}

// Files that say "GB2312" often hold characters of its common extension
// (here 镕, GBK bytes E9 46): they read as they were meant, and are written
// back as strict GB2312 with a reference.
TEST(XMLDocument, GB2312FilesWithExtendedCharactersRead) {
  TTempFolder folder;
  String file = folder("gbk.xml");
  // GB2312 bytes are placed around the two raw extension bytes.
  WriteBytes(file, "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<metadata><rpIndName>" + StringToGB2312(u"朱") +
                       "\xe9\x46" + StringToGB2312(u"基") + "</rpIndName></metadata>\n");
  TXMLDocument doc(nullptr);
  doc.LoadFromFile(file);
  EXPECT_EQ(doc.DocumentElement()->Text(), u"朱镕基");
  // The declared name is kept as written, in lower case.
  EXPECT_EQ(doc.Encoding(), u"gb2312");
  doc.SaveToFile(file);
  EXPECT_NE(ReadBytes(file).find(StringToGB2312(u"朱") + "&#38229;" + StringToGB2312(u"基")), std::string::npos);
  TXMLDocument again(nullptr);
  again.LoadFromFile(file);
  EXPECT_EQ(again.DocumentElement()->Text(), u"朱镕基");

  // A name cannot be a reference: a name the encoding lacks is refused
  // before anything is written.
  doc.DocumentElement()->AddChild(u"镕");
  // The element name is checked against the encoding before the file is opened.
  EXPECT_THROW(doc.SaveToFile(file), EXMLDocError);
  EXPECT_NE(ReadBytes(file).find("&#38229;"), std::string::npos) << "the old file stays";
  doc.SetEncoding(u"UTF-8");
  // UTF-8 can hold the name, so the same tree saves.
  EXPECT_NO_THROW(doc.SaveToFile(file));
}

TEST(XMLDocument, XMLTextKeepsCharactersAndNamesTheEncoding) {
  TXMLDocument doc(nullptr);
  BuildRecord(doc);
  String text = doc.XML();
  EXPECT_EQ(text.rfind(u"<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<metadata", 0), 0u);
  EXPECT_NE(text.find(u"中国地质调查局"), String::npos);

  TXMLDocument copy(nullptr);
  copy.SetXML(text);
  EXPECT_EQ(copy.Encoding(), u"GB2312");
  EXPECT_EQ(Describe(copy), Describe(doc));
}

TEST(XMLDocument, MalformedInputRaisesWithFileAndLine) {
  TTempFolder folder;
  struct Case {
    // Each case gives a name, the file's bytes and the line the error must report.
    const char* Name;
    std::string Bytes;
    Integer Line;
  } cases[] = {
      {"mismatch", "<?xml version=\"1.0\"?>\n<r>\n  <a>x</a>\n  <b></r>\n", 4},
      {"two roots", "<r/>\n<s/>\n", 2},
      {"bad utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\xff\xfe</r>", 2},
      {"empty", "", 1},
      {"undeclared prefix", "<r>\n<x:a/>\n</r>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    String file = folder(std::string(c.Name) + ".xml");
    WriteBytes(file, c.Bytes);
    TXMLDocument doc(nullptr);
    try {
      doc.LoadFromFile(file);
      ADD_FAILURE() << "no error";
    } catch (const EXMLDocError& e) {
      EXPECT_EQ(e.FileName, file);
      EXPECT_EQ(e.Line, c.Line) << e.what();
      // The message must name both the file and "line N", as well as the separate fields.
      EXPECT_NE(e.Message.find(file), String::npos) << e.what();
      EXPECT_NE(e.Message.find(u"line " + UTF8ToString(std::to_string(c.Line))), String::npos) << e.what();
    }
    // A failed load leaves the document inactive.
    EXPECT_FALSE(doc.Active());
  }

  // folder("") is the temporary folder itself, a directory; it must fail with its name in the
  // error just like a missing file.
  for (String name : {folder("absent.xml"), folder("")}) {
    TXMLDocument doc(nullptr);
    try {
      doc.LoadFromFile(name);
      ADD_FAILURE() << "no error";
    } catch (const EXMLDocError& e) {
      EXPECT_EQ(e.FileName, name);
      EXPECT_NE(e.Message.find(name), String::npos);
    }
  }
}

TEST(XMLDocument, HostileFilesAreRefusedOrHarmless) {
  TTempFolder folder;
  WriteBytes(folder("secret.txt"), "TOP-SECRET");
  WriteBytes(folder("secret.dtd"), "<!ENTITY leak \"TOP-SECRET\">");
  // Local file URLs to a marker text: any external content that got read would put "TOP-SECRET"
  // into the tree.
  std::string secretURL = "file://" + StringToUTF8(folder("secret.txt"));
  std::string dtdURL = "file://" + StringToUTF8(folder("secret.dtd"));
  // TLocalListener records whether anything connected, so a network fetch would show even if the
  // load failed.
  TLocalListener listener;

  // Entity a is ten characters and each level from b to j references the level below ten times. So
  // j would expand to 10 × 10^9 = 10^10 characters.
  std::string laughs = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
  for (char level = 'b'; level <= 'j'; ++level) {
    std::string previous(1, char(level - 1));
    laughs += std::string("<!ENTITY ") + level + " \"";
    for (int i = 0; i < 10; ++i) laughs += "&" + previous + ";";
    laughs += "\">";
  }
  laughs += "]>\n<r>&j;</r>";

  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"billion laughs", laughs},
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretURL + "\">]>\n<r>&x;</r>"},
      {"external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdURL + "\"> %p;]>\n<r>&leak;</r>"},
      {"external DTD", "<!DOCTYPE r SYSTEM \"" + dtdURL + "\">\n<r>&leak;</r>"},
      {"network DTD", "<!DOCTYPE r SYSTEM \"" + listener.URL("x.dtd") + "\">\n<r>plain</r>"},
      {"network entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + listener.URL("x") + "\">]>\n<r>&x;</r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    String file = folder("hostile.xml");
    WriteBytes(file, c.Bytes);
    TXMLDocument doc(nullptr);
    auto start = std::chrono::steady_clock::now();
    // Either outcome passes: the load is refused, or it completes with no marker text and a short
    // text.
    try {
      doc.LoadFromFile(file);
      String text = doc.DocumentElement()->Text();
      EXPECT_EQ(text.find(u"TOP-SECRET"), String::npos);
      EXPECT_LT(text.size(), 1000u);
      EXPECT_EQ(doc.XML().find(u"TOP-SECRET"), String::npos);
    } catch (const EXMLDocError&) {
      EXPECT_FALSE(doc.Active());
    }
    // The five-second bound holds whichever way the case ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(listener.Connected());
  }
}

// Entity references are read as their text, within a budget: a small file
// cannot make a text of hundreds of megabytes, nor keep the reading busy
// with references to empty entities.
TEST(XMLDocument, ReadingTextHasABudget) {
  // A 10 KB entity referenced 20,000 times would make 10240 × 20000, about 205 million characters,
  // from roughly 70 KB of input.
  std::string big = "<!DOCTYPE r [<!ENTITY e \"" + std::string(10 * 1024, 'x') + "\">]>\n<r>";
  std::string refs;
  for (int i = 0; i < 20000; ++i) refs += "&e;";
  // Here a is empty, and levels b to i multiply references tenfold. So each &i; stands for 10^8
  // empty expansions: the text stays empty but the work does not.
  std::string empty = "<!DOCTYPE r [<!ENTITY a \"\">";
  for (char level = 'b'; level <= 'i'; ++level) {
    empty += std::string("<!ENTITY ") + level + " \"";
    for (int i = 0; i < 10; ++i) empty += std::string("&") + char(level - 1) + ";";
    empty += "\">";
  }
  // The budget applies where text is read, so one case reads element text and another reads an
  // attribute value.
  auto rootText = [](TXMLDocument& doc) { (void)doc.DocumentElement()->Text(); };
  auto attribute = [](TXMLDocument& doc) { (void)doc.DocumentElement()->ChildNodes()->First()->Attributes(u"v"); };
  struct Case {
    const char* Name;
    std::string Text;
    std::function<void(TXMLDocument&)> Read;
  } cases[] = {
      {"one 10 KB entity 20,000 times", big + refs + "</r>", rootText},
      {"in an attribute", big + "<a v=\"" + refs + "\"/></r>", attribute},
      {"empty entities nested", empty + "]>\n<r>&i;&i;&i;&i;&i;&i;&i;&i;&i;&i;</r>", rootText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TXMLDocument doc(nullptr);
    try {
      doc.LoadFromXML(UTF8ToString(c.Text));
    } catch (const EXMLDocError&) {
      continue;  // refused by the parser already
    }
    auto start = std::chrono::steady_clock::now();
    // If the parser loads it, reading the text must then raise within five seconds.
    EXPECT_THROW(c.Read(doc), EXMLDocError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }

  // Within the budget the text is what it always was.
  TXMLDocument doc(nullptr);
  // e expands to "x" and then f, whose markup becomes a <b> element with text "y". The comment and
  // the processing instruction add no text, and CDATA content stays literal, so Text() is
  // "axyb<d>e".
  doc.LoadFromXML(u"<!DOCTYPE r [<!ENTITY e \"x&f;\"><!ENTITY f \"<b>y</b>\"><!ENTITY g \"z\">]>"
                  u"<r a=\"1&g;2\">a&e;b<!--c--><?p q?><![CDATA[<d>]]>e</r>");
  EXPECT_EQ(doc.DocumentElement()->Text(), u"axyb<d>e");
  EXPECT_EQ(doc.DocumentElement()->Attributes(u"a"), Variant(u"1z2"));
}

// Only regular files within the size limit are read: a device, a pipe or a
// folder is refused at once, and so is a file past the limit.
TEST(XMLDocument, OnlyRegularFilesWithinTheLimitLoad) {
  TTempFolder folder;
  String pipe = folder("pipe.xml");
  // Opening a named pipe for reading blocks until a writer appears, so only a check of the file
  // type before reading keeps this within the time bound.
  ASSERT_EQ(::mkfifo(StringToUTF8(pipe).c_str(), 0600), 0);
  String large = folder("large.xml");
  WriteBytes(large, "<r>");
  // truncate extends the file to one byte past MaxXMLFileSize without writing any data.
  ASSERT_EQ(::truncate(StringToUTF8(large).c_str(), MaxXMLFileSize + 1), 0);  // sparse
  // /dev/zero never ends, the pipe never delivers, folder("") is a directory, and large is one
  // byte past the limit.
  for (const String& name : {String(u"/dev/zero"), pipe, folder(""), large}) {
    SCOPED_TRACE(StringToUTF8(name));
    TXMLDocument doc(nullptr);
    auto start = std::chrono::steady_clock::now();
    try {
      doc.LoadFromFile(name);
      ADD_FAILURE() << "no error";
    } catch (const EXMLDocError& e) {
      EXPECT_EQ(e.FileName, name);
      EXPECT_NE(e.Message.find(name), String::npos) << e.what();
    }
    EXPECT_FALSE(doc.Active());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// Only <?xml ...?> itself is the declaration; another processing
// instruction that starts with "xml" names no encoding.
TEST(XMLDocument, OnlyTheDeclarationNamesTheEncoding) {
  TTempFolder folder;
  const struct {
    // The expected encoding is empty when no real declaration names one.
    const char* Text;
    const char16_t* Encoding;
  } cases[] = {
      {"<?xml-x encoding=\"a b\"?><r/>", u""},
      {"<?xml-stylesheet href=\"s.xsl\" encoding=\"GB2312\"?><r/>", u""},
      {"<?xml version=\"1.0\" encoding=\"GB2312\"?><r/>", u"GB2312"},
      {"<?xml version=\"1.0\" standalone=\"yes\"?><r/>", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TXMLDocument doc(nullptr);
    doc.LoadFromXML(UTF8ToString(c.Text));
    EXPECT_EQ(doc.Encoding(), c.Encoding);
    TXMLDocument again(nullptr);
    // The text from XML(), and later the saved file, must load again, whatever encoding was or was
    // not read.
    EXPECT_NO_THROW(again.LoadFromXML(doc.XML())) << StringToUTF8(doc.XML());
    WriteBytes(folder("d.xml"), c.Text);
    doc.LoadFromFile(folder("d.xml"));
    EXPECT_EQ(doc.Encoding(), c.Encoding);
    doc.SaveToFile(folder("saved.xml"));
    EXPECT_NO_THROW(again.LoadFromFile(folder("saved.xml")));
  }
}

// A processing instruction or comment the encoding cannot hold is refused
// on saving, also when the instruction has no data.
TEST(XMLDocument, ProcessingInstructionsTheEncodingCannotHoldAreRefused) {
  TTempFolder folder;
  const struct {
    // Target and Data are the arguments to CreateNode, and Named is the text the error message
    // must contain.
    const char16_t* Target;
    const char16_t* Data;
    TNodeType Type;
    const char16_t* Named;  // what the message names
  } cases[] = {
      {u"目标", u"", ntProcessingInstr, u"目标"},
      {u"目标", u"data", ntProcessingInstr, u"目标"},
      {u"target", u"数据", ntProcessingInstr, u"数据"},
      {u"注释", u"", ntComment, u"注释"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Named));
    TXMLDocument doc(nullptr);
    doc.SetActive(true);
    doc.SetEncoding(u"ISO-8859-1");
    // The node is inserted without complaint; ISO-8859-1 cannot hold the CJK text, and the check
    // happens only when saving.
    doc.AddChild(u"r")->ChildNodes()->Add(doc.CreateNode(c.Target, c.Type, c.Data));
    try {
      doc.SaveToFile(folder("pi.xml"));
      ADD_FAILURE() << "no error";
    } catch (const EXMLDocError& e) {
      EXPECT_NE(e.Message.find(c.Named), String::npos) << e.what();
    }
    // Nothing is left on disk, not even part of a file.
    EXPECT_FALSE(std::filesystem::exists(folder.Path / "pi.xml"));
  }
}

// The indentation goes as each element ends while the file is read, or in
// one pass after it for a document with a type declaration: both give the
// same tree, at every depth.
TEST(XMLDocument, IndentationIsDroppedButContentBlanksStay) {
  // a has blank content of its own, b mixes text with an element, and c keeps its whitespace
  // through xml:space. e holds only a line break and blanks. h nests indentation two levels deep.
  // p's xml:space="preserve" reaches q, and t resets it with "default".
  const String body =
      u"<r>\n  <a>  </a>\n  <b> x <i>y</i> </b>\n  <c xml:space=\"preserve\">\n    <d/>\n  </c>\n  <e>\n  </e>\n"
      u"  <h>\n    <k>\n      <m/>\n    </k>\n  </h>\n"
      u"  <p xml:space=\"preserve\">\n    <q>\n      <s/>\n    </q>\n    <t xml:space=\"default\">\n      <u/>\n    </t>\n  </p>\n"
      u"</r>";
  // Both readings must give the same counts.
  for (const String& prolog : {String(), String(u"<!DOCTYPE r>\n")}) {
    SCOPED_TRACE(prolog.empty() ? "read without a type declaration" : "read with a type declaration");
    TXMLDocument doc(nullptr);
    doc.LoadFromXML(prolog + body);
    TXMLNodeList* children = doc.DocumentElement()->ChildNodes();
    // Six elements, a, b, c, e, h and p, and none of the indentation between them.
    ASSERT_EQ(children->Count(), 6);
    EXPECT_EQ(children->Nodes(0)->Text(), u"  ") << "blank content of its own";
    EXPECT_EQ(children->Nodes(1)->ChildNodes()->Count(), 3) << "text around an element is content";
    EXPECT_EQ(children->Nodes(1)->Text(), u" x y ");
    // c keeps the whitespace before and after d as nodes.
    EXPECT_EQ(children->Nodes(2)->ChildNodes()->Count(), 3) << "xml:space keeps it";
    EXPECT_EQ(children->Nodes(3)->Text(), u"\n  ");
    TXMLNode* k = children->Nodes(4)->ChildNodes()->First();
    EXPECT_EQ(children->Nodes(4)->ChildNodes()->Count(), 1) << "indentation one level down";
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->ChildNodes()->Count(), 1) << "indentation two levels down";
    TXMLNodeList* kept = children->Nodes(5)->ChildNodes();
    // p keeps whitespace, q, whitespace, t and whitespace. q keeps whitespace around s, and t
    // keeps only u.
    ASSERT_EQ(kept->Count(), 5);
    EXPECT_EQ(kept->Nodes(1)->ChildNodes()->Count(), 3) << "xml:space holds for the elements inside";
    EXPECT_EQ(kept->Nodes(3)->ChildNodes()->Count(), 1) << "xml:space=\"default\" ends it";
  }
}

// An import walks the file as the reader of record files does: the text of
// a leaf, the value of a code-list element, and nothing for an empty one.
TEST(XMLDocument, ReadingBackWalksElementsTextsAndValues) {
  TXMLDocument doc(nullptr);
  BuildRecord(doc);
  TXMLDocument read(nullptr);
  read.LoadFromXML(doc.XML());
  // FindNode searches direct children by name.
  TXMLNode* info = read.DocumentElement()->ChildNodes()->FindNode(u"dataIdInfo");
  ASSERT_NE(info, nullptr);

  // The title is the first child because indentation left no text node in front of it.
  TXMLNode* title = info->ChildNodes()->First();
  EXPECT_EQ(title->NodeName(), u"resTitle");
  EXPECT_EQ(title->ChildNodes()->First()->NodeType(), ntText);
  EXPECT_TRUE(title->IsTextElement());
  // A text element's NodeValue is its text.
  EXPECT_EQ(VarToStr(title->NodeValue()), u"黄河流域地质图 1:20万");

  TXMLNode* empty = info->ChildNodes()->FindNode(u"empty");
  EXPECT_FALSE(empty->HasChildNodes());
  EXPECT_FALSE(empty->IsTextElement());
  // An empty element's NodeValue is Null, not an empty string.
  EXPECT_TRUE(VarIsNull(empty->NodeValue()));

  TXMLNode* code = info->ChildNodes()->FindNode(u"dataLang")->ChildNodes()->First();
  EXPECT_EQ(code->NodeName(), u"LanguageCd");
  EXPECT_TRUE(code->HasAttribute(u"value"));
  EXPECT_EQ(VarToStr(code->Attributes(u"value")), u"zh");
  EXPECT_FALSE(info->IsTextElement());

  EXPECT_EQ(info->ParentNode(), read.DocumentElement());
  // The document element's parent is the document node, whose own parent is null.
  EXPECT_EQ(read.DocumentElement()->ParentNode(), read.Node());
  EXPECT_EQ(read.Node()->ParentNode(), nullptr);
  EXPECT_EQ(read.Node()->NodeType(), ntDocument);
  // dataLang comes after resTitle, resAbs, spaced, blanks and empty, so its index is 5.
  EXPECT_EQ(info->ChildNodes()->IndexOf(code->ParentNode()), 5);
}

TEST(XMLDocument, AttributesAbsentNullOrEmptyAndNamespaces) {
  TXMLDocument doc(nullptr);
  BuildRecord(doc);
  TXMLNode* root = doc.DocumentElement();
  // With doAttrNull an absent attribute reads as Null. With no options it reads as an empty value
  // that is not Null.
  EXPECT_TRUE(VarIsNull(root->Attributes(u"absent")));
  doc.SetOptions({});
  EXPECT_EQ(VarToStr(root->Attributes(u"absent")), u"");
  EXPECT_FALSE(VarIsNull(root->Attributes(u"absent")));
  doc.SetOptions({doAttrNull, doNamespaceDecl});

  EXPECT_EQ(VarToStr(root->Attributes(u"xsi:noNamespaceSchemaLocation")), u"mgsd.xsd");
  EXPECT_EQ(VarToStr(root->Attributes(u"xmlns:xsi")), XsiNamespace);
  // xmlns declarations can be read by name through Attributes but are not in AttributeNodes, so
  // only the schema location counts.
  EXPECT_EQ(root->AttributeNodes()->Count(), 1) << "declarations are not attribute nodes";
  EXPECT_EQ(root->AttributeNodes()->First()->NamespaceURI(), XsiNamespace);
  EXPECT_EQ(root->AttributeNodes()->First()->LocalName(), u"noNamespaceSchemaLocation");
  EXPECT_EQ(root->AttributeNodes()->First()->Prefix(), u"xsi");

  // The xsi prefix resolves through the declaration already on the root.
  root->SetAttributes(u"xsi:type", u"record");  // prefix in scope
  EXPECT_EQ(VarToStr(root->GetAttributeNS(u"type", XsiNamespace)), u"record");
  // A prefix with no declaration in scope is refused.
  EXPECT_THROW(root->SetAttributes(u"nope:type", u"x"), EXMLDocError);
  EXPECT_THROW(root->SetAttributeNS(u"xsi:other", u"urn:another", u"x"), EXMLDocError)
      << "the prefix is bound to another namespace here";

  // Setting Null removes the attribute instead of storing an empty value.
  root->SetAttributes(u"xsi:type", Null());
  EXPECT_FALSE(root->HasAttribute(u"xsi:type"));

  TXMLNode* child = root->AddChild(u"xsi:child");  // prefix from the parent's scope
  EXPECT_EQ(child->NamespaceURI(), XsiNamespace);
  // A namespace URI with no prefix gives the new element a default xmlns declaration. Children
  // added without a URI inherit it.
  TXMLNode* inDefault = root->AddChild(u"item", u"urn:default");
  EXPECT_EQ(inDefault->AddChild(u"inner")->NamespaceURI(), u"urn:default") << "the default namespace is inherited";
  EXPECT_NE(doc.XML().find(u"<item xmlns=\"urn:default\">"), String::npos);
}

TEST(XMLDocument, ChildListsInsertMoveAndDelete) {
  TXMLDocument doc(nullptr);
  doc.SetActive(true);
  TXMLNode* root = doc.AddChild(u"r");
  TXMLNodeList* list = root->ChildNodes();
  TXMLNode* b = root->AddChild(u"b");
  // The third argument is the insertion index, so a goes in front of b.
  TXMLNode* a = root->AddChild(u"a", String(), 0);
  // CreateNode makes a node that has no parent until it is added to a list.
  TXMLNode* c = doc.CreateNode(u"c");
  EXPECT_EQ(c->ParentNode(), nullptr);
  // Add returns the index at which the node now stands.
  EXPECT_EQ(list->Add(c), 2);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Nodes(0), a);
  EXPECT_EQ(list->Last(), c);

  // Two texts side by side stay two nodes (nothing is merged and freed).
  TXMLNode* t1 = doc.CreateNode(u"one", ntText);
  // Adding two text nodes one after another keeps them as separate children.
  TXMLNode* t2 = doc.CreateNode(u"two", ntText);
  c->ChildNodes()->Add(t1);
  c->ChildNodes()->Add(t2);
  EXPECT_EQ(c->ChildNodes()->Count(), 2);
  EXPECT_EQ(t2->Text(), u"two");

  // Inserting a node already in the list moves it. The count stays three and the order becomes c,
  // a, b.
  list->Insert(0, c);  // moving
  EXPECT_EQ(list->IndexOf(c), 0);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_THROW(c->ChildNodes()->Add(root), EXMLDocError) << "a node cannot go inside itself";
  // Index 9 is past the end. Nodes with an out-of-range index throws instead of returning null.
  EXPECT_THROW(list->Insert(9, b), EXMLDocError);
  EXPECT_THROW(list->Nodes(3), EXMLDocError);
  EXPECT_THROW(list->Nodes(-1), EXMLDocError);

  // Remove returns the former index, 1 in c, a, b. A node not in the list gives -1.
  EXPECT_EQ(list->Remove(a), 1);
  EXPECT_EQ(list->Remove(doc.CreateNode(u"loose")), -1);
  // Deleting index 0 removes c and leaves b alone.
  list->Delete(0);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->First(), b);

  // Nodes by name: created with doNodeAutoCreate, an error without.
  EXPECT_EQ(list->Nodes(u"b"), b);
  // With doNodeAutoCreate, an unknown name appends a new child element and returns it.
  TXMLNode* made = list->Nodes(u"made");
  EXPECT_EQ(list->Last(), made);
  doc.SetOptions({});
  // With the options cleared, the same kind of lookup throws.
  EXPECT_THROW(list->Nodes(u"other"), EXMLDocError);

  list->Clear();
  EXPECT_FALSE(root->HasChildNodes());
}

// Appending is constant in the length of the list: an element with tens of
// thousands of children (a record's keywords) is built at once, in order,
// and a node appended again where it already is stays put.
TEST(XMLDocument, AppendingToALongChildListTakesConstantTime) {
  constexpr Integer Children = 60000;
  // Built in well under this; counting the list at each append takes many
  // times as long.
  constexpr auto Bound = std::chrono::seconds(2);
  TXMLDocument doc(nullptr);
  doc.SetActive(true);
  TXMLNode* root = doc.AddChild(u"r");
  const auto start = std::chrono::steady_clock::now();
  // Each append also sets a text, so list order can be read back as the numbers 0 to 59999.
  for (Integer i = 0; i < Children; ++i) root->AddChild(u"k")->SetText(UTF8ToString(std::to_string(i)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, Bound);
  TXMLNodeList* list = root->ChildNodes();
  ASSERT_EQ(list->Count(), Children);
  EXPECT_EQ(list->First()->Text(), u"0");
  EXPECT_EQ(list->Last()->Text(), UTF8ToString(std::to_string(Children - 1)));
  TXMLNode* last = list->Last();
  // Adding the last node again returns its index and leaves it last. Adding the first node moves
  // it to the end, so the new first node holds "1".
  EXPECT_EQ(list->Add(last), Children - 1);
  EXPECT_EQ(list->Last(), last);
  EXPECT_EQ(list->Add(list->First()), Children - 1) << "a node added again moves to the end";
  EXPECT_EQ(list->First()->Text(), u"1");
}

// Walking by NextSibling meets every node of a list, in list order, once.
TEST(XMLDocument, NextSiblingWalksChildrenAndAttributesInOrder) {
  TXMLDocument doc(nullptr);
  doc.LoadFromXML(u"<r a=\"1\" b=\"2\"><x/>text<!--c--><y/></r>");
  TXMLNode* root = doc.DocumentElement();
  for (TXMLNodeList* list : {root->ChildNodes(), root->AttributeNodes()}) {
    std::vector<TXMLNode*> walked;
    // The attribute list is walked the same way as the child list.
    for (TXMLNode* n = list->First(); n; n = n->NextSibling()) walked.push_back(n);
    ASSERT_EQ(Integer(walked.size()), list->Count());
    for (Integer i = 0; i < list->Count(); ++i) EXPECT_EQ(walked[size_t(i)], list->Nodes(i));
  }
  // The document node and a node never inserted have no next sibling.
  EXPECT_EQ(doc.Node()->NextSibling(), nullptr);
  EXPECT_EQ(doc.CreateNode(u"loose")->NextSibling(), nullptr);
}

TEST(XMLDocument, SettingTextReplacesChildren) {
  TXMLDocument doc(nullptr);
  doc.SetActive(true);
  TXMLNode* root = doc.AddChild(u"r");
  root->AddChild(u"x")->AddChild(u"y");
  // SetText replaces all children, including the nested x and y, with a single text node.
  root->SetText(u"plain");
  EXPECT_EQ(root->ChildNodes()->Count(), 1);
  EXPECT_TRUE(root->IsTextElement());
  // An empty text leaves no children, so the element is written in self-closing form.
  root->SetText(u"");
  EXPECT_FALSE(root->HasChildNodes()) << "an empty text makes an empty element";
  EXPECT_NE(doc.XML().find(u"<r/>"), String::npos);
  // SetNodeValue takes a Variant, and 42 is stored as the text "42".
  root->SetNodeValue(42);
  EXPECT_EQ(root->Text(), u"42");
}

TEST(XMLDocument, NamesAndTextsXMLCannotHoldAreRefused) {
  TXMLDocument doc(nullptr);
  doc.SetActive(true);
  TXMLNode* root = doc.AddChild(u"r");
  // Refused names: empty, containing a space, starting with a digit, with two colons, or
  // containing markup.
  for (const char16_t* name : {u"", u"two words", u"1abc", u"a:b:c", u"<x>"}) {
    SCOPED_TRACE(StringToUTF8(name));
    EXPECT_THROW(root->AddChild(name), EXMLDocError);
    EXPECT_THROW(root->SetAttributes(name, u"v"), EXMLDocError);
  }
  EXPECT_EQ(root->ChildNodes()->Count(), 0) << "a refused child leaves nothing behind";
  // Non-ASCII letters are accepted in names.
  EXPECT_NO_THROW(root->AddChild(u"元数据"));
  // Control characters and U+FFFF cannot appear in XML text, in element content or in attribute
  // values.
  for (String text : {String(u"a\x01z"), String(u"\x1b"), String(1, Char(0xFFFF))}) {
    EXPECT_THROW(root->SetText(text), EXMLDocError);
    EXPECT_THROW(root->SetAttributes(u"v", text), EXMLDocError);
  }
  // "--" cannot appear inside a comment.
  EXPECT_THROW(doc.CreateNode(u"a--b", ntComment), EXMLDocError);
  EXPECT_THROW(doc.AddChild(u"second"), EXMLDocError) << "one document element";
}

TEST(XMLDocument, ActivationAndInactiveUse) {
  TTempFolder folder;
  TXMLDocument doc(nullptr);
  EXPECT_FALSE(doc.Active());
  // Before activation, DocumentElement, XML and SaveToFile all throw.
  EXPECT_THROW(doc.DocumentElement(), EXMLDocError);
  EXPECT_THROW(doc.XML(), EXMLDocError);
  EXPECT_THROW(doc.SaveToFile(folder("x.xml")), EXMLDocError);

  doc.SetActive(true);
  EXPECT_EQ(doc.Version(), u"1.0");
  EXPECT_EQ(doc.Encoding(), u"") << "a new document has no declared encoding";
  // Once active but empty, DocumentElement returns null instead of throwing.
  EXPECT_EQ(doc.DocumentElement(), nullptr);
  doc.AddChild(u"first")->SetText(u"内容");
  doc.SaveToFile(folder("x.xml"));
  doc.SetActive(false);

  // Setting the file name and then activating loads that file.
  doc.SetFileName(folder("x.xml"));
  doc.SetActive(true);
  EXPECT_EQ(doc.DocumentElement()->Text(), u"内容");
  EXPECT_EQ(doc.Encoding(), u"UTF-8") << "saved as UTF-8 when no encoding is set";
  EXPECT_NE(ReadBytes(folder("x.xml")).find(StringToUTF8(u"内容")), std::string::npos) << "saved as UTF-8";

  TXMLNode* loose = doc.CreateNode(u"loose");
  loose->AddChild(u"child");
  doc.SetActive(false);  // frees the node never inserted (checked by the sanitizers)
  EXPECT_FALSE(doc.Active());
}

TEST(XMLDocument, FailedSaveLeavesTheOldFile) {
  TTempFolder folder;
  String file = folder("record.xml");
  WriteBytes(file, "<old/>");
  TXMLDocument doc(nullptr);
  BuildRecord(doc);
  // 2000 filler elements make the output far larger than the 4096-byte limit set below, so the
  // write stops partway.
  for (int i = 0; i < 2000; ++i) doc.DocumentElement()->AddChild(u"filler")->SetText(u"一些内容");

  // The disk "fills" part way through the write.
  struct sigaction ignore {}, previous {};
  // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
  // process.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit small = oldLimit;
  // Only the soft limit is lowered, so it can be raised back afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  bool raised = false;
  try {
    doc.SaveToFile(file);
  } catch (const EXMLDocError& e) {
    raised = true;
    EXPECT_NE(e.Message.find(file), String::npos) << e.what();
  }
  // Limit and handler are restored before the checks, so the saves further down write normally.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadBytes(file), "<old/>");
  // The old content is intact, and the folder holds only the one file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 1) << "no temporary file left";

  // A missing folder and an unknown encoding both raise, and neither touches the old file.
  EXPECT_THROW(doc.SaveToFile(folder("no/such/folder.xml")), EXMLDocError);
  doc.SetEncoding(u"NO-SUCH-ENCODING");
  EXPECT_THROW(doc.SaveToFile(file), EXMLDocError);
  EXPECT_EQ(ReadBytes(file), "<old/>");

  doc.SetEncoding(u"GB2312");
  doc.SaveToFile(file);
  TXMLDocument read(nullptr);
  read.LoadFromFile(file);
  // The root ends with dataIdInfo, mdContact and the 2000 filler elements.
  EXPECT_EQ(read.DocumentElement()->ChildNodes()->Count(), 2002);
}

}  // namespace
