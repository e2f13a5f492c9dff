/*
 * Lets the user choose a machine generator, its options, its parameters and per-layer parameters,
 * and writes the choice into an NNcOrder on OK. The constructor builds the controls, fills the
 * layer and generator lists, and then loads the chosen generator's description into the controls.
 * The layer rows show one slot at a time: layerValues_ keeps every slot's values, storeLayerRows
 * copies the rows into it before another layer is shown, and showLayerRows copies them back.
 * filling_ makes controlChanged ignore the notices Qt sends while the program fills widgets.
 * Script words arrive through fillScripted; one refused word keeps onOk from closing.
 */
#include "dialogs/ndlgcam.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "dialogs/nnumbers.h"
#include "nc/nncorder.h"
#include "qtport/nuienv.h"
#include "store/ngraphic.h"

namespace {

// Control ids.
constexpr int IdGroupOptions = 1700, IdGroupSorting = 1701, IdGroupDirection = 1702,
              IdGroupPointing = 1703;
// Controls of one kind are numbered base plus index: sorting buttons 1600 to 1602, direction
// buttons 1603 to 1606, pointing fields 1500 to 1503, and parameter lists IdParams or
// IdLayerParams plus the row.
constexpr int IdOptimization = 1650, IdCentre = 1651, IdPointing = 1652, IdImprove = 1653;
constexpr int IdSorting = 1600, IdDirection = 1603, IdPointingField = 1500;
constexpr int IdGenerators = 1800, IdParams = 1801, IdLayers = 1814, IdLayerParams = 1815;
constexpr int IdOk = 1850;

// Row k lies at RowsTop + RowPitch * k, so row 3 is at y 130. Its label is ColumnWidth - ListWidth
// - 6 = 117 pixels wide, and its list sits at the column's right edge.
constexpr int ColumnWidth = 185, ListWidth = 62, RowsTop = 67, RowPitch = 21, RowHeight = 19;

// The k-th letter belongs to button k; updateFromGenerator, onOk and the scripts translate between
// letter and button through this index.
const char kSortings[] = "nlc";
const char kDirections[] = "n23s";

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The layer list is filled before updateFromGenerator because its closing showLayerRows reads that
// list's current text. The generator list is filled before it because it loads the generator
// chosen there.
NDlgCam::NDlgCam(NUiEnv& ui, QWidget* parent, int titleMessage, Mode mode, NNcOrder& nc,
                 const NGraphic& cad)
    : NDlgWin(ui, parent, titleMessage, mode == Manual ? ManualWidth : AutoWidth, Height),
      mode_(mode),
      nc_(nc),
      cad_(cad),
      layerValues_(NNcOrder::LayerSlots) {
  setHelpName(mode == Manual ? "dlg_cam_manual" : "dlg_cam_auto");
  build();
  fillLayerList();
  fillGeneratorList();
  updateFromGenerator();
}

void NDlgCam::build() {
  filling_ = true;
  // In the manual form the options column lies left of the window: only the generator, its
  // parameters and the layer parameters are seen.
  const int ox = mode_ == Manual ? -196 : 0;
  // Example: the automatic form has its columns at x 10, 206 and 402. The manual form has them at
  // -186, 10 and 206, so the options column is off the window.
  const int xo = 10 + ox, xp = 206 + ox, xl = 402 + ox;
  auto group = [&](int id, int message, int y, int h) {
    auto* g = new QGroupBox(ui_.msg(message), this);
    g->setObjectName(QString::number(id));
    g->setGeometry(xo - 4, y, ColumnWidth + 4, h);
    others.push_back(g);
    return g;
  };
  auto check = [&](int id, int message, int x, int y, int w) {
    auto* c = new NCheckBox(ui_, this, this, id, x, y, w, 17, -1, message,
                            NLay::Shown | NLay::Enabled);
    checks.push_back(c);
    return c;
  };
  auto radio = [&](int id, int message, int y, int groupId) {
    auto* r = new NRadioBut(ui_, this, this, id, xo + 4, y, ColumnWidth - 10, 17, -1, message,
                            NLay::Shown | NLay::Enabled, groupId);
    radios.push_back(r);
    return r;
  };

  group(IdGroupOptions, 218, 2, 74);
  optimization = check(IdOptimization, 219, xo + 4, 18, ColumnWidth - 10);
  improve = check(IdImprove, MsgImprove, xo + 20, 36, ColumnWidth - 26);
  centreLeadIn = check(IdCentre, 225, xo + 4, 54, ColumnWidth - 10);

  group(IdGroupSorting, 221, 78, 72);
  // Button k gets id IdSorting + k, message 222 + k and y 94 + 17k, so the third lies at y 128.
  // The group id is the group box's id.
  for (int k = 0; k < 3; ++k) sorting[k] = radio(IdSorting + k, 222 + k, 94 + 17 * k, IdGroupSorting);

  group(IdGroupDirection, 226, 152, 89);
  for (int k = 0; k < 4; ++k)
    direction[k] = radio(IdDirection + k, 227 + k, 168 + 17 * k, IdGroupDirection);

  group(IdGroupPointing, 231, 243, 82);
  pointing = check(IdPointing, 232, xo + 4, 259, ColumnWidth - 10);
  const int pointingLabels[4] = {233, 234, 235, 238};
  // Field 0 has a 38-pixel label at xo+4 and a 32-pixel field at xo+42. Field 1 has a 74-pixel
  // label at xo+78 and a field at xo+152 ending at xo+182. Fields 2 and 3 repeat this at y 301.
  for (int k = 0; k < 4; ++k) {
    // Two pairs a row; the right-hand labels are the longer ones.
    const int labelWidth = k % 2 == 0 ? 38 : 74;
    const int x = xo + 4 + (k % 2) * 74, y = 280 + (k / 2) * 21;
    labels.push_back(new NStatic(this, -1, ui_.msg(pointingLabels[k]), x, y + 2, labelWidth, 17, 0));
    pointingFields[k] = new NInp(this, this, IdPointingField + k, QString(), x + labelWidth, y,
                                 k % 2 == 0 ? 32 : 30, 17,
                                 NLay::Shown | NLay::Framed | NLay::Enabled, 15);
    fields.push_back(pointingFields[k]);
  }
  // Depth may be negative; the others are sizes and angles.
  for (int k = 0; k < 4; ++k) {
    // Index 1 is the depth, in the order angle, depth, limit, maximum length used throughout. Both
    // patterns must match the whole text, and they also match an empty field or a lone point.
    const QString allowed = k == 1 ? QStringLiteral("-?[0-9]*\\.?[0-9]*")
                                   : QStringLiteral("[0-9]*\\.?[0-9]*");
    pointingFields[k]->setValidator(
        new QRegularExpressionValidator(QRegularExpression(allowed), pointingFields[k]));
  }

  // The generator and its parameters.
  labels.push_back(new NStatic(this, -1, ui_.msg(236), xp, 8, ColumnWidth, 17, 0));
  // NComboBox makes itself editable; turning that off leaves a pure choice list whose notices
  // reach controlChanged as IdGenerators.
  generators = new NComboBox(this, this, IdGenerators, xp, 26, ColumnWidth, 200, NLay::Shown);
  generators->setEditable(false);
  others.push_back(generators);
  auto* pg = new QGroupBox(ui_.msg(237), this);
  // The box is sized for 12 rows: 67 - 50 + 21 * 12 + 19 + 4 = 292 pixels. The layer box works out
  // to 250 for 10 rows.
  pg->setGeometry(xp - 4, 50, ColumnWidth + 8, RowsTop - 50 + RowPitch * 12 + RowHeight + 4);
  others.push_back(pg);
  for (int k = 0; k < ParamRows; ++k) {
    const int y = RowsTop + RowPitch * k;
    paramLabels[k] = new NStatic(this, -1, QString(), xp + 2, y + 2, ColumnWidth - ListWidth - 6,
                                 17, 0);
    params[k] = new NComboBox(this, this, IdParams + k, xp + ColumnWidth - ListWidth, y, ListWidth,
                              120, NLay::Shown);
    labels.push_back(paramLabels[k]);
    others.push_back(params[k]);
  }

  // The layer and its parameters.
  labels.push_back(new NStatic(this, -1, ui_.msg(330), xl, 8, ColumnWidth, 17, 0));
  // NotifyFocus also sends controlChanged(IdLayers) on focus; controlChanged acts only when the
  // chosen layer differs from the one shown.
  layers = new NComboBox(this, this, IdLayers, xl, 26, ColumnWidth, 200,
                         NLay::Shown | NLay::NotifyFocus);
  layers->setEditable(false);
  others.push_back(layers);
  auto* lg = new QGroupBox(ui_.msg(331), this);
  lg->setGeometry(xl - 4, 50, ColumnWidth + 8, RowsTop - 50 + RowPitch * 10 + RowHeight + 4);
  others.push_back(lg);
  for (int k = 0; k < LayerRows; ++k) {
    const int y = RowsTop + RowPitch * k;
    layerLabels[k] = new NStatic(this, -1, QString(), xl + 2, y + 2,
                                 ColumnWidth - ListWidth - 6, 17, 0);
    layerParams[k] = new NComboBox(this, this, IdLayerParams + k, xl + ColumnWidth - ListWidth, y,
                                   ListWidth, 120, NLay::Shown);
    labels.push_back(layerLabels[k]);
    others.push_back(layerParams[k]);
  }
  // The group boxes lie under the controls drawn over them.
  for (QWidget* w : others)
    if (qobject_cast<QGroupBox*>(w)) w->lower();
  addStandardButtons(IdOk, 126, 127, 334);
  filling_ = false;
}

// Only named slots appear, in slot order, so a list index is not a slot number. The all-layers
// entry comes last and is chosen, which shownLayer_ -1 stands for.
void NDlgCam::fillLayerList() {
  filling_ = true;
  layers->clear();
  for (int n = 0; n < NNcOrder::LayerSlots; ++n)
    if (const char* name = cad_.layerName(n)) layers->addItem(QString::fromLatin1(name));
  layers->addItem(allLayersText());
  layers->setCurrentIndex(layers->count() - 1);
  shownLayer_ = -1;
  filling_ = false;
}

void NDlgCam::fillGeneratorList() {
  filling_ = true;
  generators->clear();
  // When no name equals nc_.name, the first generator is chosen; among equal names the last wins.
  // An empty list gets index -1.
  int selected = 0;
  for (int i = 0; i < nc_.machineCount(); ++i) {
    const QString name = QString::fromStdString(nc_.GetMachineName(i));
    generators->addItem(name);
    if (name.toStdString() == nc_.name) selected = i;
  }
  generators->setCurrentIndex(generators->count() > 0 ? selected : -1);
  filling_ = false;
}

void NDlgCam::updateFromGenerator() {
  filling_ = true;
  const std::string name = generators->currentText().toStdString();
  // A generator that cannot be read shows no rows; the run reports it when it loads it.
  if (!ReadGeneratorInfo(ui_.env, name, info_)) info_ = NGeneratorInfo{};
  // setChecked emits no clicked signal, so these bring no change notice; this is why improve is
  // enabled here directly.
  optimization->setChecked(info_.optimization);
  improve->setChecked(info_.improvePath);
  improve->setEnabled(info_.optimization);
  centreLeadIn->setChecked(info_.rectangleCenter);
  // A letter outside the set leaves every button of the group unmarked, and onOk then sets no
  // letter from that group.
  for (int k = 0; k < 3; ++k) sorting[k]->setChecked(kSortings[k] == info_.sorting);
  for (int k = 0; k < 4; ++k) direction[k]->setChecked(kDirections[k] == info_.direction);
  pointing->setChecked(info_.pointing);
  const float values[4] = {info_.pointingAngle, info_.pointingDepth, info_.pointingLimit,
                           info_.pointingMaxLength};
  for (int k = 0; k < 4; ++k) pointingFields[k]->setText(formatTrimmed(values[k]));
  pointingChanged();

  // Row k is shown only when the list has an entry k: 3 parameters show rows 0 to 2 and hide the
  // rest, clearing their Shown bit. The choices become the items, and the value becomes the edit
  // text, deselected.
  auto fillRows = [](const std::vector<NGeneratorParam>& list, NStatic** labelRow,
                     NComboBox** row, int rows) {
    for (int k = 0; k < rows; ++k) {
      row[k]->clear();
      row[k]->setEditText(QString());
      const bool shown = k < static_cast<int>(list.size());
      labelRow[k]->setVisible(shown);
      row[k]->setVisible(shown);
      row[k]->flags = shown ? (row[k]->flags | NLay::Shown) : (row[k]->flags & ~NLay::Shown);
      if (!shown) continue;
      const NGeneratorParam& p = list[static_cast<std::size_t>(k)];
      labelRow[k]->setText(fromStd(p.label));
      for (const std::string& c : p.choices) row[k]->addItem(fromStd(c));
      row[k]->setEditText(fromStd(p.value));
      if (row[k]->lineEdit()) row[k]->lineEdit()->deselect();
    }
  };
  fillRows(info_.parameters, paramLabels.data(), params.data(), ParamRows);
  fillRows(info_.layerParameters, layerLabels.data(), layerParams.data(), LayerRows);

  // Every layer starts from the generator's defaults.
  for (auto& layer : layerValues_) {
    layer.fill(std::string());
    for (std::size_t k = 0; k < info_.layerParameters.size() && k < LayerRows; ++k)
      layer[k] = info_.layerParameters[k].value;
  }
  filling_ = false;
  showLayerRows();
}

// shownLayer_ becomes -1 both for the all-layers entry and for a name the store does not know; the
// rows then show empty.
void NDlgCam::showLayerRows() {
  filling_ = true;
  // Layer names are Latin-1 in the store.
  const std::string name = layers->currentText().toLatin1().toStdString();
  shownLayer_ = layers->currentText() == allLayersText() ? -1 : cad_.layerNumber(name.c_str());
  if (shownLayer_ == NoLayer) shownLayer_ = -1;
  for (int k = 0; k < LayerRows; ++k) {
    const QString text =
        shownLayer_ < 0 ? QString() : fromStd(layerValues_[static_cast<std::size_t>(shownLayer_)][k]);
    layerParams[k]->setEditText(text);
  }
  filling_ = false;
}

// Only the rows the generator shows are stored. Example for all layers: row 0 "5" and row 1 empty
// put "5" into row 0 of every named slot, while each slot keeps its own row 1.
void NDlgCam::storeLayerRows() {
  const int rows = std::min<int>(shownLayerParams(), LayerRows);
  for (int k = 0; k < rows; ++k) {
    const std::string text = layerParams[k]->currentText().left(255).toStdString();
    if (shownLayer_ >= 0) {
      layerValues_[static_cast<std::size_t>(shownLayer_)][k] = text;
      continue;
    }
    // "[All Layers]": a row left empty changes no layer.
    if (text.empty()) continue;
    for (int n = 0; n < NNcOrder::LayerSlots; ++n)
      if (cad_.layerName(n)) layerValues_[static_cast<std::size_t>(n)][k] = text;
  }
}

std::string NDlgCam::layerValue(int layer, int row) const {
  if (layer < 0 || layer >= NNcOrder::LayerSlots || row < 0 || row >= LayerRows) return {};
  return layerValues_[static_cast<std::size_t>(layer)][row];
}

// The fields are read-only rather than disabled, so the values stay visible; the scripts refuse to
// set a read-only field.
void NDlgCam::pointingChanged() {
  for (NInp* f : pointingFields) f->setReadOnly(!pointing->isChecked());
}

// A new index sends a notice that reloads the generator through controlChanged. An unknown name,
// or the one already chosen, changes nothing.
void NDlgCam::chooseGenerator(const QString& name) {
  const int i = generators->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) generators->setCurrentIndex(i);
}

// The new index reaches controlChanged, which stores the old layer's rows before showing the new
// layer's.
bool NDlgCam::chooseLayer(const QString& name) {
  const int i = layers->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) return false;
  layers->setCurrentIndex(i);
  return true;
}

void NDlgCam::controlChanged(int id) {
  // The base class hears every notice, even while filling; only this dialog's own reactions are
  // skipped then.
  NDlgWin::controlChanged(id);
  if (filling_) return;
  if (id == IdGenerators) {
    updateFromGenerator();
  } else if (id == IdLayers) {
    // The rows belong to the layer shown until now; then they show the new one.
    const int now = layers->currentText() == allLayersText()
                        ? -1
                        : cad_.layerNumber(layers->currentText().toLatin1().constData());
    // Focus notices and repeated notices for the same layer stop here and leave the rows alone.
    if (now != shownLayer_) {
      storeLayerRows();
      showLayerRows();
    }
  } else if (id == IdPointing) {
    pointingChanged();
  } else if (id == IdOptimization) {
    improve->setEnabled(optimization->isChecked());
  }
}

void NDlgCam::onOk() {
  // A script's word the dialog could not take: the dialog is not confirmed.
  if (scriptRefused_) return;
  // The rows on screen are not yet in layerValues_; storing them first lets the slot loop below
  // see them.
  storeLayerRows();
  // The generator's letters and defaults, then what the dialog shows over them.
  ApplyGeneratorInfo(info_, nc_);
  nc_.name = generators->currentText().toStdString();
  nc_.optimization = optimization->isChecked();
  // improvePath counts only with optimization on, whatever the improve box shows.
  nc_.improvePath = nc_.optimization && improve->isChecked();
  nc_.rectangleCenter = centreLeadIn->isChecked();
  nc_.pointing = pointing->isChecked();
  for (int k = 0; k < 3; ++k)
    if (sorting[k]->isChecked()) nc_.sorting = kSortings[k];
  for (int k = 0; k < 4; ++k)
    if (direction[k]->isChecked()) nc_.direction = kDirections[k];
  float* pointingValues[4] = {&nc_.pointingAngle, &nc_.pointingDepth, &nc_.pointingLimit,
                              &nc_.pointingMaxLength};
  for (int k = 0; k < 4; ++k) {
    const double v = fieldValue(pointingFields[k]->text());
    *pointingValues[k] = v == NoValue ? 0.0f : static_cast<float>(v);
  }
  for (int k = 0; k < shownParams() && k < ParamRows; ++k)
    nc_.SetParameter(k, params[k]->currentText().left(255).toStdString());
  // Every slot is written, including slots without a layer name, which hold the defaults set by
  // updateFromGenerator.
  for (int n = 0; n < NNcOrder::LayerSlots; ++n)
    for (int k = 0; k < shownLayerParams() && k < LayerRows; ++k)
      nc_.SetLayerParameter(n, k, layerValues_[static_cast<std::size_t>(n)][k]);
  ui_.env.ini.logText("Selected Machine Generator:");
  ui_.env.ini.logText(nc_.name);
  done(ResultOk);
}

// ---- scripts

namespace {
// Only the exact lowercase words are taken. Otherwise out stays unchanged, and false makes the
// caller refuse the word.
bool onOff(const std::string& v, bool& out) {
  if (v == "on") return out = true, true;
  if (v == "off") return out = false, true;
  return false;
}
}  // namespace

// The word is split at its first '=': "depth=-1.5" gives key "depth" and value "-1.5", and "a=b=c"
// gives "a" and "b=c".
bool NDlgCam::scriptedValue(const std::string& word) {
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
  bool on = false;
  // click() rather than setChecked lets controlChanged react as to a user's click. The state test
  // is needed because a click toggles a check box.
  auto click = [](QAbstractButton* b, bool wanted) {
    if (b->isChecked() != wanted) b->click();
  };
  if (key == "generator") {
    // findText matches exactly and case-sensitively by default, as chooseGenerator does; the test
    // is repeated because chooseGenerator reports no failure.
    if (generators->findText(fromStd(value)) < 0) return false;
    chooseGenerator(fromStd(value));
    return true;
  }
  if (key == "optimize") {
    if (value == "improve") {
      // Order matters: clicking optimization on enables improve through controlChanged, and click
      // does nothing on a disabled button.
      click(optimization, true);
      click(improve, true);
      return true;
    }
    if (!onOff(value, on)) return false;
    click(optimization, on);
    if (on) click(improve, false);
    return true;
  }
  if (key == "centre" || key == "pointing") {
    if (!onOff(value, on)) return false;
    click(key == "centre" ? centreLeadIn : pointing, on);
    return true;
  }
  if (key == "sorting" || key == "direction") {
    const char* letters = key == "sorting" ? kSortings : kDirections;
    const std::string all(letters);
    // The value must be a single letter of the set, so "sorting=ab" is refused. Clicking a marked
    // button leaves it marked, since the button marks itself again after the click.
    if (value.size() != 1 || all.find(value[0]) == std::string::npos) return false;
    const std::size_t k = all.find(value[0]);
    (key == "sorting" ? static_cast<QAbstractButton*>(sorting[k]) : direction[k])->click();
    return true;
  }
  if (key == "angle" || key == "depth" || key == "limit" || key == "length") {
    // setText bypasses the field's validator, so a script can set any text; onOk then reads it
    // through fieldValue.
    const int k = key == "angle" ? 0 : key == "depth" ? 1 : key == "limit" ? 2 : 3;
    // The fields are read-only while pointing is off, so a script must send pointing=on before
    // these values.
    if (pointingFields[k]->isReadOnly()) return false;
    pointingFields[k]->setText(fromStd(value));
    return true;
  }
  if (key == "layer") return chooseLayer(QString::fromUtf8(value.c_str()));
  // A letter found in both sets goes to the generator row. A layer row set here reaches
  // layerValues_ only when storeLayerRows runs, on a layer change or on OK.
  if (key.size() == 1) {
    // A parameter letter: the generator's row, else the layer row shown.
    for (int k = 0; k < shownParams(); ++k)
      if (info_.parameters[static_cast<std::size_t>(k)].letter == key[0]) {
        params[k]->setEditText(fromStd(value));
        return true;
      }
    for (int k = 0; k < shownLayerParams(); ++k)
      if (info_.layerParameters[static_cast<std::size_t>(k)].letter == key[0]) {
        layerParams[k]->setEditText(fromStd(value));
        return true;
      }
  }
  return false;
}

// Every word is tried, even after a refusal, and each refused word is noted. The flag is cleared
// only when the next call starts.
void NDlgCam::fillScripted(const std::vector<std::string>& values) {
  scriptRefused_ = false;
  for (const std::string& v : values)
    if (!scriptedValue(v)) {
      ui_.port.note("CAM dialog: '" + v + "' not taken");
      scriptRefused_ = true;
    }
}
