/*
 * Counts open batches, so a `Save` inside one is only noted and the last batch to end makes the
 * real one.
 */
#include "platform/store/key_value_store.h"

namespace sb {

KeyValueStore::Batch::Batch(KeyValueStore* store) : store_(store) {
  if (store_ != nullptr) ++store_->batchDepth_;
}

KeyValueStore::Batch::Batch(Batch&& other) noexcept : store_(other.store_) {
  // Keeps the moved-from batch from lowering the depth a second time.
  other.store_ = nullptr;
}

KeyValueStore::Batch::~Batch() {
  if (store_ == nullptr || --store_->batchDepth_ > 0 || !store_->saveHeld_) return;
  store_->saveHeld_ = false;
  store_->SaveNow();
}

void KeyValueStore::Save() {
  if (batchDepth_ > 0) {
    saveHeld_ = true;
    return;
  }
  SaveNow();
}

}  // namespace sb
