#pragma once

#include <pugixml.hpp>

#include "platform/xml/xml_document.h"

namespace sb {

// An XML document held by pugixml. Comments are kept as nodes; no external entity or document
// type is ever fetched or expanded.
class PugiXmlDocument : public XmlDocument {
 public:
  bool Load(std::string_view text, std::string* error = nullptr) override;

 protected:
  void* RawDocumentElement() const override;
  XmlNode::Type TypeOf(void* node) const override;
  std::string NameOf(void* node) const override;
  std::string InnerTextOf(void* node) const override;
  std::vector<void*> ChildrenOf(void* node) const override;
  void* ChildNamed(void* node, std::string_view name) const override;
  void* ParentOf(void* node) const override;
  bool Remove(void* parent, void* child) override;

 private:
  pugi::xml_document document_;
};

}  // namespace sb
