/*
 * Answers the XML interface from a pugixml tree. Nodes cross that interface as void pointers to
 * pugixml's internal nodes, made by Raw and turned back by Node. Such a pointer is good only while
 * its node stays in document_, so a new Load ends those handed out before it. A failed load leaves
 * the document empty.
 */
#include "platform/pugixml/pugi_xml_document.h"

namespace sb {
namespace {

pugi::xml_node Node(void* raw) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(raw));
}
void* Raw(pugi::xml_node node) {
  return node.internal_object();
}

bool IsText(pugi::xml_node n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

}  // namespace

bool PugiXmlDocument::Load(std::string_view text, std::string* error) {
  const auto result = document_.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_comments, pugi::encoding_auto);
  if (!result) {
    if (error)
      *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    document_.reset();
    return false;
  }
  if (!document_.document_element()) {
    if (error) *error = "no document element";
    document_.reset();
    return false;
  }
  return true;
}

void* PugiXmlDocument::RawDocumentElement() const {
  return Raw(document_.document_element());
}

XmlNode::Type PugiXmlDocument::TypeOf(void* node) const {
  switch (Node(node).type()) {
    case pugi::node_element:
      return XmlNode::Type::Element;
    case pugi::node_pcdata:
    case pugi::node_cdata:
      return XmlNode::Type::Text;
    case pugi::node_comment:
      return XmlNode::Type::Comment;
    default:
      return XmlNode::Type::Other;
  }
}

// Processing instructions have names in pugixml too, yet give an empty string here.
std::string PugiXmlDocument::NameOf(void* node) const {
  const auto n = Node(node);
  return n.type() == pugi::node_element ? n.name() : "";
}

// Joins text and CDATA in document order and leaves comments out: "<a>x<b>y</b>z</a>" gives "xyz".
std::string PugiXmlDocument::InnerTextOf(void* node) const {
  const auto top = Node(node);
  if (IsText(top)) return top.value();
  // Walked without recursion: a feed may nest elements deeper than the stack allows.
  std::string out;
  for (auto n = top.first_child(); n && n != top;) {
    if (IsText(n)) out += n.value();
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != top && !n.next_sibling()) n = n.parent();
    // The climb is back at the top, so the subtree is done; without this stop the walk would run
    // on into the top node's own siblings.
    if (n == top) break;
    n = n.next_sibling();
  }
  return out;
}

std::vector<void*> PugiXmlDocument::ChildrenOf(void* node) const {
  std::vector<void*> out;
  for (auto child : Node(node).children()) out.push_back(Raw(child));
  return out;
}

void* PugiXmlDocument::ChildNamed(void* node, std::string_view name) const {
  for (auto child : Node(node).children()) {
    if (child.type() == pugi::node_element && name == child.name()) return Raw(child);
  }
  return nullptr;
}

void* PugiXmlDocument::ParentOf(void* node) const {
  const auto parent = Node(node).parent();
  // The document itself is not a node the game sees.
  return parent.type() == pugi::node_document ? nullptr : Raw(parent);
}

// Destroys the child with its whole subtree, so pointers to it or into it are dead afterwards. A
// node that is not a direct child of `parent` is left alone.
bool PugiXmlDocument::Remove(void* parent, void* child) {
  const auto c = Node(child);
  if (c.parent() != Node(parent)) return false;
  return Node(parent).remove_child(c);
}

}  // namespace sb
