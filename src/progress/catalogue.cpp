/*
 * Reads the shop catalogue from XML and checks it strictly before anything is sold. Load fetches
 * the text and Parse fills a local Catalogue through Reader, whose helpers record the first
 * problem instead of stopping. The result is handed over only when no error was recorded, so a
 * caller gets a complete catalogue or none.
 */
#include "progress/catalogue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/xml.h"

namespace bg {

// Two decimals are printed, so 1.5 becomes "$1.50".
std::string DollarPrice(float price) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "$%.2f", static_cast<double>(price));
  return buf;
}

namespace {

// Upper limit for whole numbers and for dollar prices alike.
constexpr int kMaxAmount = 1000000;

// Parse can ignore what most of these helpers return, since one look at error at the end tells
// whether any of them failed.
struct Reader {
  std::string error;

  // Only the first failure is kept, so later ones caused by it do not hide it. Returning false
  // lets a helper report and give up in one statement.
  bool Fail(const pugi::xml_node& node, const std::string& what) {
    if (error.empty()) error = std::string("<") + node.name() + ">: " + what;
    return false;
  }

  // A whole number from lo to kMaxAmount, required.
  bool Int(const pugi::xml_node& node, const char* attr, int lo, int& out) {
    const pugi::xml_attribute a = node.attribute(attr);
    if (!a) return Fail(node, std::string("no ") + attr);
    const std::string_view s = a.value();
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole attribute must be consumed: "12x" stops early, an empty value is no number, and
    // "5000000000" overflows int. All are refused, and out keeps its former value.
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > kMaxAmount)
      return Fail(node, std::string(attr) + " \"" + a.value() + "\" is not a whole number from " + std::to_string(lo) +
                            " to " + std::to_string(kMaxAmount));
    out = v;
    return true;
  }

  bool Price(const pugi::xml_node& node, float& out) {
    const pugi::xml_attribute a = node.attribute("price");
    if (!a) return Fail(node, "no price");
    const std::string_view s = a.value();
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan" for a double, hence the isfinite test. A price of 0
    // passes.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > kMaxAmount)
      return Fail(node, std::string("price \"") + a.value() + "\" is not an amount of dollars");
    out = static_cast<float>(v);
    return true;
  }

  bool Text(const pugi::xml_node& node, const char* attr, std::string& out) {
    // pugixml returns an empty string for an absent attribute, so absent and empty fail alike.
    out = node.attribute(attr).value();
    if (out.empty()) return Fail(node, std::string("no ") + attr);
    return true;
  }

  bool Bool(const pugi::xml_node& node, const char* attr, bool& out) {
    const std::string_view v = node.attribute(attr).value();
    if (v == "true")
      out = true;
    else if (v == "false")
      out = false;
    else
      return Fail(node, std::string(attr) + " must be true or false");
    return true;
  }

  // On failure the returned node is null, so an if around the call skips the section while the
  // error stays recorded.
  pugi::xml_node Child(const pugi::xml_node& node, const char* name) {
    const pugi::xml_node c = node.child(name);
    if (!c) Fail(node, std::string("no <") + name + ">");
    return c;
  }
};

// Tries the values below BoostType::None, which doubles as the answer for an unknown name.
BoostType BoostTypeNamed(std::string_view name) {
  for (int t = 0; t < static_cast<int>(BoostType::None); ++t)
    if (name == ToString(static_cast<BoostType>(t))) return static_cast<BoostType>(t);
  return BoostType::None;
}

}  // namespace

bool Catalogue::Parse(std::string_view xml, Catalogue& out, std::string& error) {
  const XmlDocument doc = ParseXml(xml);
  if (!doc) {
    error = "not XML: " + doc.error;
    return false;
  }
  const pugi::xml_node root = doc.root();
  Reader r;
  // Filled in place of out, which therefore keeps its contents when parsing fails.
  Catalogue c;
  if (std::string_view(root.name()) != "Catalogue") {
    error = std::string("the root is <") + root.name() + ">, not <Catalogue>";
    return false;
  }
  r.Bool(root, "enableInApps", c.enableInApps);
  if (pugi::xml_node cont = r.Child(root, "Continue")) {
    r.Int(cont, "cost", 1, c.FailedCost);
    r.Int(cont, "extraMoves", 1, c.ExtraFailedMoves);
    r.Int(cont, "extraSeconds", 1, c.ExtraFailedSecs);
  }
  if (pugi::xml_node refill = r.Child(root, "LifeRefill")) r.Int(refill, "cost", 1, c.CostIfRefill);

  if (pugi::xml_node packs = r.Child(root, "GemPacks")) {
    for (pugi::xml_node p : packs.children("Pack")) {
      GemProduct g;
      std::string id;
      r.Int(p, "count", 1, g.count);
      r.Price(p, g.price);
      r.Text(p, "id", id);
      // Both lists grow together even when an attribute was bad, so a pack and its id share an
      // index and the size check below counts the packs really present.
      c.gemsProducts.push_back(g);
      c.InAppIDs.push_back(id);
    }
    if (c.gemsProducts.size() != kGemPacks)
      r.Fail(packs, "holds " + std::to_string(c.gemsProducts.size()) + " packs, the gem shop shows " +
                        std::to_string(kGemPacks));
  }

  if (pugi::xml_node boosts = r.Child(root, "Boosts")) {
    // One slot for each kind, indexed by the type's value, lets the file list boosts in any order
    // while BoostShop::product still finds them by index.
    c.boostProducts.resize(kBoostKinds);
    std::vector<bool> seen(kBoostKinds, false);
    for (pugi::xml_node b : boosts.children("Boost")) {
      const BoostType type = BoostTypeNamed(b.attribute("type").value());
      if (type == BoostType::None) {
        r.Fail(b, std::string("type \"") + b.attribute("type").value() + "\" is not a boost");
        // An unknown type has no slot to fill, so reading stops here.
        break;
      }
      const int t = static_cast<int>(type);
      if (seen[static_cast<size_t>(t)]) {
        r.Fail(b, std::string("the boost ") + ToString(type) + " is offered twice");
        break;
      }
      seen[static_cast<size_t>(t)] = true;
      BoostProduct& product = c.boostProducts[static_cast<size_t>(t)];
      product.type = type;
      r.Text(b, "name", product.name);
      r.Text(b, "description", product.description);
      int k = 0;
      for (pugi::xml_node p : b.children("Pack")) {
        // Tested before the writes, so k stays within 0 to 2 as an index. On a fourth pack k
        // remains 3 and the check for too few stays quiet.
        if (k == 3) {
          r.Fail(b, "offers more than three packs");
          break;
        }
        r.Int(p, "count", 1, product.count[static_cast<size_t>(k)]);
        r.Int(p, "gems", 1, product.GemPrices[static_cast<size_t>(k)]);
        ++k;
      }
      if (k < 3)
        r.Fail(b, std::string("the boost ") + ToString(type) + " offers " + std::to_string(k) + " packs, not three");
    }
    // Runs only if all went well so far, and stops at the first boost without an offer.
    for (int t = 0; t < kBoostKinds && r.error.empty(); ++t)
      if (!seen[static_cast<size_t>(t)])
        r.Fail(boosts, std::string("no offer for the boost ") + ToString(static_cast<BoostType>(t)));
  }

  if (!r.error.empty()) {
    error = r.error;
    return false;
  }
  out = std::move(c);
  return true;
}

std::optional<Catalogue> Catalogue::Load() {
  Catalogue c;
  const std::optional<std::string> text = Resources::LoadText(kResource);
  // Stands if LoadText returned nothing; otherwise a failing Parse replaces it with its own
  // reason.
  std::string error = "the resource is missing";
  if (text && Parse(*text, c, error)) return c;
  Debug::LogError(std::string("catalogue \"") + kResource + "\": " + error + "; nothing is sold");
  return std::nullopt;
}

}  // namespace bg
