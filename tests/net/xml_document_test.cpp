#include <gtest/gtest.h>

#include "platform/pugixml/pugi_xml_parser.h"

namespace sb {
namespace {

TEST(XmlDocument, ReadsNodesTextAndRemovesChildren) {
  auto doc = PugiXmlParser().NewDocument();
  ASSERT_TRUE(doc->Load("<r><a>x<b>y</b><![CDATA[z]]></a><!-- c --><a/>tail</r>"));
  XmlNode root = doc->DocumentElement();
  EXPECT_EQ(root.Name(), "r");
  EXPECT_FALSE(root.Parent());
  auto children = root.ChildNodes();
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[0].GetType(), XmlNode::Type::Element);
  EXPECT_EQ(children[1].GetType(), XmlNode::Type::Comment);
  EXPECT_EQ(children[3].GetType(), XmlNode::Type::Text);
  EXPECT_EQ(children[0].InnerText(), "xyz");
  EXPECT_EQ(root.Child("a"), children[0]);  // the first of the name
  EXPECT_FALSE(root.Child("b"));            // only direct children
  EXPECT_EQ(children[0].Child("b").Parent(), children[0]);
  EXPECT_FALSE(children[2].HasChildNodes());

  EXPECT_TRUE(root.RemoveChild(children[1]));
  EXPECT_FALSE(root.RemoveChild(children[0].Child("b")));  // not a direct child
  EXPECT_EQ(root.ChildNodes().size(), 3u);
}

TEST(XmlDocument, RefusesBrokenDocumentsAndOutlivesItsOwner) {
  PugiXmlParser parser;
  auto doc = parser.NewDocument();
  std::string error;
  for (const char* bad : {"", "   ", "<r><a></r>", "just text", "<!-- only a comment -->"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(doc->Load(bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(doc->DocumentElement());
  }
  // A node keeps its document alive after the last other reference has gone.
  ASSERT_TRUE(doc->Load("<r><a>kept</a></r>"));
  XmlNode a = doc->DocumentElement().Child("a");
  doc.reset();
  EXPECT_EQ(a.InnerText(), "kept");
  // Deep nesting does not exhaust the stack.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  deep += "t";
  for (int i = 0; i < 100000; ++i) deep += "</d>";
  auto nested = parser.NewDocument();
  ASSERT_TRUE(nested->Load(deep));
  EXPECT_EQ(nested->DocumentElement().InnerText(), "t");
}

}  // namespace
}  // namespace sb
