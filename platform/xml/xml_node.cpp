/*
 * Forwards each query to the owning document when the handle names a node, and otherwise answers
 * with an empty value or false. Wrap turns a null result into an empty handle, so chained lookups
 * need no check at every step.
 */
#include "platform/xml/xml_node.h"

#include "platform/xml/xml_document.h"

namespace sb {

XmlNode::Type XmlNode::GetType() const {
  return node_ ? document_->TypeOf(node_) : Type::None;
}

std::string XmlNode::Name() const {
  return node_ ? document_->NameOf(node_) : std::string();
}

std::string XmlNode::InnerText() const {
  return node_ ? document_->InnerTextOf(node_) : std::string();
}

bool XmlNode::HasChildNodes() const {
  return node_ && !document_->ChildrenOf(node_).empty();
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (void* child : document_->ChildrenOf(node_)) out.emplace_back(document_, child);
  return out;
}

XmlNode XmlNode::Child(std::string_view name) const {
  return node_ ? document_->Wrap(document_->ChildNamed(node_, name)) : XmlNode();
}

XmlNode XmlNode::Parent() const {
  return node_ ? document_->Wrap(document_->ParentOf(node_)) : XmlNode();
}

bool XmlNode::RemoveChild(const XmlNode& child) {
  // Raw node pointers mean something only to their own document, so a child from another one is
  // refused.
  if (!node_ || !child.node_ || child.document_ != document_) return false;
  return document_->Remove(node_, child.node_);
}

}  // namespace sb
