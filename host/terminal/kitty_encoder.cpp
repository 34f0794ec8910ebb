/*
 * Keeps one terminal image per palette look of the prepared PNG, and places at most one at a time.
 * Prepare and Forget queue every kept id in stale_ids_. The next Encode deletes those, then reuses
 * the kept image with an equal Dac. Failing that, MakeRoom evicts the least recently shown and a
 * new image is sent under a free id. AppendRemove deletes everything at once.
 */
#include "host/terminal/kitty_encoder.h"

#include <algorithm>

namespace host::terminal {

namespace {

// The protocol's largest chunk of payload per escape sequence.
constexpr std::size_t kChunkBytes = 4096;

// d=I deletes an image and frees its data; d=i only takes its placement away.
void AppendDelete(std::string& out, char what, int id) {
  out += "\x1b_Ga=d,d=";
  out += what;
  out += ",q=2,i=" + std::to_string(id);
  // p=1 names the single placement that AppendPlace makes, so only that placement goes.
  if (what == 'i') out += ",p=1";
  out += "\x1b\\";
}

}  // namespace

void KittyEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
  png_.Prepare(indices, width, height);
  Forget();
}

void KittyEncoder::Forget() {
  for (const Kept& kept : kept_) stale_ids_.push_back(kept.id);
  kept_.clear();
}

void KittyEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  ++encodes_;
  for (const int id : stale_ids_) {
    AppendDelete(out, 'I', id);
    // A stale id may be the one on screen; once it is deleted it needs no d=i removal later.
    if (id == placed_id_) placed_id_ = 0;
  }
  stale_ids_.clear();
  auto look = std::ranges::find_if(kept_, [&dac](const Kept& kept) { return kept.dac == dac; });
  const bool send = look == kept_.end();
  if (send) {
    MakeRoom(out);
    kept_.push_back(Kept{FreeId(), dac, 0});
    look = kept_.end() - 1;
  }
  look->shown_at = encodes_;
  // Only the old placement goes; its image stays kept for a later look.
  if (placed_id_ != 0 && placed_id_ != look->id) AppendDelete(out, 'i', placed_id_);
  placed_id_ = look->id;
  AppendPlace(look->id, cells, send, dac, out);
}

void KittyEncoder::MakeRoom(std::string& out) {
  const std::size_t image_bytes =
      static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  // Example: at 640x480 an image is 1,228,800 bytes, so 54 fit in 64 MB and a 55th evicts first;
  // at 320x240 the 64-image limit binds instead.
  while (!kept_.empty() &&
         (kept_.size() >= kKittyKeptImages || (kept_.size() + 1) * image_bytes > kKittyKeptBytes)) {
    const auto oldest = std::ranges::min_element(kept_, {}, &Kept::shown_at);
    AppendDelete(out, 'I', oldest->id);
    if (oldest->id == placed_id_) placed_id_ = 0;
    kept_.erase(oldest);
  }
}

int KittyEncoder::FreeId() const {
  int id = kKittyImageId;
  while (std::ranges::any_of(kept_, [id](const Kept& kept) { return kept.id == id; })) ++id;
  return id;
}

void KittyEncoder::AppendPlace(int id, const ImageCells& cells, bool send, const pc::Dac& dac,
                               std::string& out) {
  // a=T transmits and places, a=p places an image kept; q=2 keeps the
  // terminal from answering (its answers would arrive as keys); C=1 leaves
  // the cursor where it is; placement 1 of the image.
  std::string control = send ? "a=T,f=100," : "a=p,";
  control += "q=2,C=1,i=" + std::to_string(id) + ",p=1";
  if (cells.scale_to_cells) {
    control += ",c=" + std::to_string(cells.columns) + ",r=" + std::to_string(cells.rows);
  }
  if (!send) {
    out += "\x1b_G" + control + "\x1b\\";
    return;
  }
  payload_.clear();
  png_.AppendBase64(dac, payload_);
  for (std::size_t at = 0; at < payload_.size(); at += kChunkBytes) {
    // Every chunk but the last carries m=1; the control keys go only on the first.
    const bool last = at + kChunkBytes >= payload_.size();
    out += "\x1b_G";
    if (at == 0) {
      out += control;
      out += ',';
    }
    out += last ? "m=0;" : "m=1;";
    out.append(payload_, at, std::min(kChunkBytes, payload_.size() - at));
    out += "\x1b\\";
  }
}

void KittyEncoder::AppendRemove(std::string& out) {
  Forget();
  for (const int id : stale_ids_) AppendDelete(out, 'I', id);
  stale_ids_.clear();
  placed_id_ = 0;
}

}  // namespace host::terminal
