#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/xml_node.h"

namespace sb {

// A parsed XML document. Made by an XmlParser; nodes are reached through XmlNode handles,
// which forward to the operations below.
class XmlDocument : public std::enable_shared_from_this<XmlDocument> {
 public:
  virtual ~XmlDocument() = default;

  // Replaces the content with `text`. False, with a message, when it is not well-formed XML or
  // has no document element; the document is then empty.
  virtual bool Load(std::string_view text, std::string* error = nullptr) = 0;
  XmlNode DocumentElement() { return Wrap(RawDocumentElement()); }

 protected:
  friend class XmlNode;
  XmlNode Wrap(void* node) { return node ? XmlNode(shared_from_this(), node) : XmlNode(); }

  virtual void* RawDocumentElement() const = 0;
  virtual XmlNode::Type TypeOf(void* node) const = 0;
  virtual std::string NameOf(void* node) const = 0;
  virtual std::string InnerTextOf(void* node) const = 0;
  virtual std::vector<void*> ChildrenOf(void* node) const = 0;
  virtual void* ChildNamed(void* node, std::string_view name) const = 0;
  virtual void* ParentOf(void* node) const = 0;
  virtual bool Remove(void* parent, void* child) = 0;
};

}  // namespace sb
