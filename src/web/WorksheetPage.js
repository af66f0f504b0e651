// The worksheet page: binds the core's rules (compiled to WebAssembly) to the
// form's controls. Everything stays in the page, norms files included;
// nothing is sent or stored.
'use strict';

const ScoreFieldMaxLength = 6;
const ResultsCaptionPrefix = 'Results viewer: ';
const SaveFileName = 'results.txt';
const ProfileFileName = 'profile.svg';
// Key codes the score-field filter knows by name; every other named key
// (arrows, Home, Delete) types no character and passes untouched.
const NamedKeyCodes = { Backspace: 8, Tab: 9, Enter: 13 };
// A character outside ASCII is refused like any other non-numeric key.
const ForeignCharacterCode = 63;

const byId = (id) => document.getElementById(id);
const scoreFields = () => [1, 2, 3].map((n) => byId('txtInput' + n));
const scoreLabels = () => [1, 2, 3].map((n) => byId('Label' + n));

let lastWorksheetFocus = null;
let audio = null;
// The keys pressed down in a score field: a key released there that went down
// elsewhere (the Enter that closed a message box) is no typing of the field's.
const keysDown = new Set();

// The report is plain ASCII in fixed columns: a separator that is not one
// ASCII character falls back to a point.
function decimalSeparatorCode() {
  const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
  const decimal = parts.find((part) => part.type === 'decimal');
  const separator = decimal ? decimal.value : '.';
  const code = separator.charCodeAt(0);
  return separator.length === 1 && code >= 0x20 && code <= 0x7e ? code : 46;
}

function itemIndex(groupId) {
  const checked = byId(groupId).querySelector('input:checked');
  return checked ? Number(checked.value) : -1;
}

function beep() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    volume.gain.value = 0.1;
    tone.frequency.value = 880;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  } catch (error) {
    // No audio output: the message still tells the user.
  }
}

// A modal box with one OK button. The focus goes to focusTarget when it
// closes, or back where it was; then afterClose runs. The body carries
// data-message from the box's opening until its focus is placed (the close
// event comes a task after the box disappears), for scripts that drive the page.
function showMessage(title, text, focusTarget, afterClose) {
  const box = byId('messageBox');
  const returnTo = focusTarget || document.activeElement;
  byId('messageTitle').textContent = title;
  byId('messageText').textContent = text.replace(/\r/g, '\n');
  box.addEventListener('close', () => {
    if (returnTo && returnTo.focus) returnTo.focus();
    delete document.body.dataset.message;
    if (afterClose) afterClose();
  }, { once: true });
  document.body.dataset.message = 'open';
  keysDown.clear();
  box.showModal();
  byId('messageOk').focus();
}

// OK keeps the focus while the box is open, so that Enter always closes it:
// a click on the text or on the dim backdrop does not take it away.
function keepFocusOnOk(event) {
  if (event.target !== byId('messageOk')) event.preventDefault();
}

function warnIfAny(result, field, afterClose) {
  if (result.beep) beep();
  if (result.warning) showMessage('Warning', result.warning, field, afterClose);
}

function filteredText(data) {
  let text = '';
  let rejection = null;
  for (const character of data) {
    const code = character.length === 1 && character.charCodeAt(0) < 128 ? character.charCodeAt(0) : ForeignCharacterCode;
    const result = Module.filterKey(code);
    if (result.character !== 0) text += String.fromCharCode(result.character);
    else rejection = rejection || result;
  }
  return { text, rejection };
}

const EscapeCode = 27;

// The control character a key types, or 0 for none: Ctrl with a letter types
// the letter's, Escape its own, as on the desktop.
function typedControlCode(event) {
  if (event.altKey) return 0;
  if (event.ctrlKey) return /^[a-z]$/i.test(event.key) ? event.key.toUpperCase().charCodeAt(0) - 64 : 0;
  return event.key === 'Escape' ? EscapeCode : 0;
}

// The filter refuses a control character like the desktop does.
function onScoreKeyDown(event) {
  keysDown.add(event.target.id + ' ' + event.code);
  const code = typedControlCode(event);
  if (code === 0) return;
  const result = Module.filterKey(code);
  if (result.character === 0) {
    event.preventDefault();
    warnIfAny(result, event.target);
  }
}

// Text enters a score field in many ways besides a key: a phone keyboard's
// composition or word, a paste, a drop, an autocorrection. Each goes through
// the key filter character by character, with the message a typed key gets.
// Inserts the filtered text in place of the selection when the filter
// changed it; false when the text may go in as it is.
function insertFiltered(field, data) {
  const { text, rejection } = filteredText(data);
  if (text === data) return false;
  if (text) field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
  if (rejection) warnIfAny(rejection, field);
  return true;
}

function onScoreBeforeInput(event) {
  if (!event.inputType.startsWith('insert') || !event.cancelable) return;
  const data = event.data || (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
  if (data && insertFiltered(event.target, data)) event.preventDefault();
}

function onScorePasteOrDrop(event) {
  const transfer = event.clipboardData || event.dataTransfer;
  const data = transfer ? transfer.getData('text/plain') : '';
  if (!data) return;
  if (event.type === 'drop') event.target.focus();
  if (insertFiltered(event.target, data)) event.preventDefault();
}

// What the events above cannot stop (a composition's text cannot be
// cancelled): the field's whole text, once the composition has ended.
function onScoreInput(event) {
  if (event.isComposing) return;
  const field = event.target;
  const { text, rejection } = filteredText(field.value);
  if (text === field.value) return;
  field.value = text;
  field.setSelectionRange(text.length, text.length);
  if (rejection) warnIfAny(rejection, field);
}

function onScoreKeyUp(event) {
  const field = event.target;
  if (!keysDown.delete(field.id + ' ' + event.code)) return;
  if (Array.from(field.value).length <= ScoreFieldMaxLength) return;
  const result = Module.limitLength(field.value);
  field.value = result.text;
  field.select();
  // Leaving for the box loses the selection: the next digit must replace the text.
  warnIfAny(result, field, () => field.select());
}

function setNotesGrown(grown) {
  byId('memoComments').classList.toggle('grown', grown);
}

function notesHaveSeveralLines() {
  return notesLines().length > 1;
}

// The notes as lines: the field does not wrap, so its lines are the typed ones;
// a last line break opens no line.
function notesLines() {
  const notes = byId('memoComments').value;
  if (notes === '') return [];
  const lines = notes.split('\n');
  if (notes.endsWith('\n')) lines.pop();
  return lines;
}

function setCaptions(captions) {
  scoreLabels().forEach((label, row) => {
    if (captions[row]) label.textContent = captions[row];
  });
}

function radioItem(groupName, index, checked, ...texts) {
  const input = document.createElement('input');
  Object.assign(input, { type: 'radio', name: groupName, value: String(index), checked });
  const label = document.createElement('label');
  label.append(input, ' ', ...texts);
  return label;
}

// The scale selector's items, one for each scale of the core's catalogue and
// one for each norms file loaded, named after its file.
function setScaleItems(scales, checkedIndex) {
  const group = byId('RadioGroup1');
  group.replaceChildren(group.querySelector('legend'), ...scales.map((scale, index) => {
    const texts = [scale.item];
    if (scale.fileName) {
      const source = document.createElement('span');
      source.className = 'fileName';
      source.textContent = `(${scale.fileName})`;
      texts.push(' ', source);
    }
    return radioItem('RadioGroup1', index, index === checkedIndex, ...texts);
  }));
}

// The group selector names the chosen scale's groups, its default group
// chosen where it has one; where it already names them (the HADS after the
// HADS), the chosen group stays chosen.
function setGroupItems(scale) {
  const group = byId('RadioGroup2');
  group.disabled = !scale.genderSelectsNorms;
  if (!scale.genderSelectsNorms) return;
  const legend = group.querySelector('legend');
  const shown = Array.from(group.querySelectorAll('label'), (label) => label.textContent.trim());
  if (legend.textContent === scale.groupCaption && shown.join('\n') === scale.groups.join('\n')) return;
  legend.textContent = scale.groupCaption;
  group.replaceChildren(legend,
    ...scale.groups.map((item, index) => radioItem('RadioGroup2', index, index === scale.defaultGroup, item)));
}

function showScale(scale) {
  scoreFields().forEach((field) => { field.value = ''; });
  // A field the scale does not use is hidden and keeps its caption.
  byId('row2').hidden = scale.captions.length < 2;
  byId('row3').hidden = scale.captions.length < 3;
  setCaptions(scale.captions);
  setGroupItems(scale);
}

function onScaleChosen() {
  const scale = Module.scales()[itemIndex('RadioGroup1')];
  showScale(scale);
  if (!scale.genderSelectsNorms) byId('txtInput1').focus();
}

// The file never leaves the page: its bytes are read here and handed to the
// core as they are (the core, not the browser, checks that they are UTF-8),
// whose answer is the scale's place among the choices or the one message
// saying what is wrong with the file (and then nothing changes). One byte
// past the largest norms file is enough for the core to refuse a larger one.
async function onNormsFileChosen(event) {
  const chooser = event.target;
  const file = chooser.files[0];
  chooser.value = '';  // the same file may be chosen again after it is edited
  if (!file) return;
  const button = byId('cmdNormsFile');
  let bytes;
  try {
    bytes = new Uint8Array(await file.slice(0, Module.largestNormsFile() + 1).arrayBuffer());
  } catch (error) {
    showMessage('Warning', `${file.name}: ${error.message}`, button);
    return;
  }
  const outcome = Module.addNormsFile(bytes, file.name);
  if (outcome.message) {
    showMessage(outcome.message.title, outcome.message.text, button);
    return;
  }
  const scale = outcome.scales[outcome.index];
  setScaleItems(outcome.scales, outcome.index);
  showScale(scale);
  // A case of a scale with groups names its group first.
  const groups = byId('RadioGroup2');
  if (scale.genderSelectsNorms) (groups.querySelector('input:checked') || groups.querySelector('input')).focus();
  else byId('txtInput1').focus();
}

function onClearDataClicked() {
  scoreFields().forEach((field) => { field.value = ''; });
  byId('memoComments').value = '';
  byId('txtInput1').focus();
}

function worksheetEntries(resultsEmpty) {
  return {
    scale: itemIndex('RadioGroup1'),
    genderEnabled: !byId('RadioGroup2').disabled,
    gender: itemIndex('RadioGroup2'),
    texts: scoreFields().map((field) => field.value),
    captions: scoreLabels().map((label) => label.textContent),
    levelIndex: itemIndex('Interval_reqd'),
    method: itemIndex('freq_vs_bayes'),
    listSummary: itemIndex('RadioGroup3') === 0,
    notesCaption: byId('lblComments').textContent,
    notesLines: notesLines(),
    resultsEmpty,
    decimalSeparator: decimalSeparatorCode(),
  };
}

function onComputeClicked() {
  const results = byId('memoResults');
  const outcome = Module.compute(worksheetEntries(results.value === ''));
  if (outcome.message) {
    const box = outcome.message;
    showMessage(box.title, box.text, box.focusField >= 0 ? scoreFields()[box.focusField] : null);
    return;
  }
  showResults();
  showCaseTable(outcome.profile);
  showProfile(outcome.profile);
  const separator = results.value === '' ? '' : '\n';
  results.value += separator + outcome.lines.join('\n');
  results.scrollTop = results.scrollHeight;
}

function showResults() {
  byId('frmTemplateResults').hidden = false;
  byId('frmTemplate').hidden = true;
  byId('resultsCaption').textContent = ResultsCaptionPrefix + Module.programTitle();
  byId('cmdReturn').focus({ preventScroll: true });
  window.scrollTo(0, 0);
}

function onReturnClicked() {
  byId('frmTemplateResults').hidden = true;
  byId('frmTemplate').hidden = false;
  const first = byId('txtInput1');
  if (first.value === '' || !lastWorksheetFocus) first.focus();
  else lastWorksheetFocus.focus();
}

function onSaveOutputClicked() {
  const text = byId('memoResults').value.replace(/\n/g, '\r\n');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  link.download = SaveFileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// The text and one line break, through the browser's print dialog.
function printText(text) {
  byId('printArea').textContent = text + '\n';
  window.print();
}

function onPrintClicked() {
  printText(byId('memoResults').value);
}

function onPrintSelectionClicked() {
  const results = byId('memoResults');
  const selected = results.value.slice(results.selectionStart, results.selectionEnd);
  if (selected === '') showMessage('Warning', 'You have not selected any text.');
  else printText(selected);
}

// The profile chart as SVG, drawn from the core's chart: every place on the
// axis comes in axis units, every number as the report writes it. Lengths are
// pixels of a chart 760 wide, which the page scales to its width.
const SvgNamespace = 'http://www.w3.org/2000/svg';
const Profile = {
  width: 760,
  margin: 12,
  captionSize: 14,
  captionLineHeight: 18,
  captionLineLength: 86,  // characters; the caption wraps between words
  textSize: 12,
  tickSize: 11,
  headingHeight: 24,
  rowHeight: 34,
  numbersLeft: 160,  // past the longest row name
  rawScoreRight: 200,
  prRight: 250,
  intervalRight: 350,
  plotLeft: 384,
  plotRight: 734,  // room past the ends for the beyond marks and the end labels
  digitWidth: 0.62,  // of a tick label's font size, to keep neighbouring labels apart
  markerRadius: 5,
  barWidth: 2,
  capHeight: 10,
  grid: '#aaaaaa',
  stripe: '#f0f0f0',
};

function svgElement(name, attributes, text) {
  const element = document.createElementNS(SvgNamespace, name);
  for (const [key, value] of Object.entries(attributes || {})) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

function wrapWords(text, lineLength) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    if (line && line.length + 1 + word.length > lineLength) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  if (line) lines.push(line);
  return lines;
}

const intervalText = (row) => `${row.lower} to ${row.upper}`;

// The chart in words, for a screen reader and for the file's description.
function profileDescription(chart) {
  const rows = chart.rows.map((row) => (row.entered
    ? `${row.name}: raw score ${row.rawScore}, percentile rank ${row.pr}, ${chart.intervalHeading} ${intervalText(row)}`
    : `${row.name}: ${chart.notEntered}`));
  return [chart.caption].concat(rows).join('\n');
}

// Label centres on their ticks, except that neighbours too close for their
// labels move apart evenly.
function tickLabelCentres(chart, x) {
  const centres = chart.ticks.map((tick) => x(tick.position));
  const halfWidths = chart.ticks.map((tick) => (tick.label.length * Profile.digitWidth * Profile.tickSize) / 2);
  for (let i = 1; i < centres.length; ++i) {
    const shortfall = halfWidths[i - 1] + 2 + halfWidths[i] - (centres[i] - centres[i - 1]);
    if (shortfall <= 0) continue;
    centres[i - 1] -= shortfall / 2;
    centres[i] += shortfall / 2;
  }
  return centres;
}

// An arrowhead just past the axis end, pointing away from it: the value lies beyond the axis.
function beyondMark(x, y, atLeft) {
  const d = atLeft ? -1 : 1;
  const points = [[x + d * 1.5, y - 5], [x + d * 9, y], [x + d * 1.5, y + 5]];
  return svgElement('polygon', { class: 'beyond', points: points.map((p) => p.join(',')).join(' '), fill: '#000' });
}

function barEnd(mark, x, y, atLeft) {
  if (mark.beyond) return beyondMark(x, y, atLeft);
  const half = Profile.capHeight / 2;
  return svgElement('line', {
    x1: x, y1: y - half, x2: x, y2: y + half, stroke: '#000', 'stroke-width': Profile.barWidth,
  });
}

function textAt(x, y, text, anchor, extra) {
  const attributes = { x, y, 'text-anchor': anchor, 'dominant-baseline': 'central' };
  return svgElement('text', Object.assign(attributes, extra), text);
}

function profileSvg(chart) {
  const captionLines = wrapWords(chart.caption, Profile.captionLineLength);
  const headingTop = Profile.margin + captionLines.length * Profile.captionLineHeight + 8;
  const plotTop = headingTop + Profile.headingHeight;
  const plotBottom = plotTop + chart.rows.length * Profile.rowHeight;
  const height = plotBottom + Profile.margin;
  const x = (position) => Profile.plotLeft
    + ((position - chart.axisMin) / (chart.axisMax - chart.axisMin)) * (Profile.plotRight - Profile.plotLeft);
  const rowCentre = (index) => plotTop + (index + 0.5) * Profile.rowHeight;

  const svg = svgElement('svg', {
    width: Profile.width, height, viewBox: `0 0 ${Profile.width} ${height}`, role: 'img',
    'aria-labelledby': 'profileTitle', 'aria-describedby': 'profileDescription',
    'font-family': 'sans-serif', 'font-size': Profile.textSize,
  });
  svg.append(svgElement('title', { id: 'profileTitle' }, chart.caption));
  svg.append(svgElement('desc', { id: 'profileDescription' }, profileDescription(chart)));
  svg.append(svgElement('rect', { width: Profile.width, height, fill: '#fff' }));
  captionLines.forEach((line, i) => {
    svg.append(svgElement('text', {
      class: 'caption', x: Profile.margin, y: Profile.margin + (i + 0.8) * Profile.captionLineHeight,
      'font-size': Profile.captionSize, 'font-weight': 'bold',
    }, line));
  });
  chart.rows.forEach((row, i) => {
    if (i % 2 === 1) {
      const left = Profile.margin - 4;
      svg.append(svgElement('rect', {
        x: left, y: rowCentre(i) - Profile.rowHeight / 2, width: Profile.width - 2 * left, height: Profile.rowHeight,
        fill: Profile.stripe,
      }));
    }
  });

  const headingY = headingTop + Profile.headingHeight / 2;
  const centres = tickLabelCentres(chart, x);
  chart.ticks.forEach((tick, i) => {
    const tickX = x(tick.position);
    const middle = tick.position === 0;
    const line = svgElement('line', {
      x1: tickX, y1: plotTop, x2: tickX, y2: plotBottom, stroke: middle ? '#000' : Profile.grid, 'stroke-width': 0.6,
    });
    if (middle) line.setAttribute('stroke-dasharray', '4 3');
    svg.append(line);
    svg.append(textAt(centres[i], headingY, tick.label, 'middle', { 'font-size': Profile.tickSize, class: 'tick' }));
  });
  for (const y of [plotTop, plotBottom]) {
    svg.append(svgElement('line', {
      x1: Profile.plotLeft, y1: y, x2: Profile.plotRight, y2: y, stroke: '#000', 'stroke-width': 0.6,
    }));
  }
  svg.append(textAt(Profile.margin, headingY, chart.nameHeading, 'start'));
  svg.append(textAt(Profile.rawScoreRight, headingY, chart.rawScoreHeading, 'end'));
  svg.append(textAt(Profile.prRight, headingY, chart.prHeading, 'end'));
  svg.append(textAt(Profile.intervalRight, headingY, chart.intervalHeading, 'end'));

  chart.rows.forEach((row, i) => {
    const y = rowCentre(i);
    const group = svgElement('g', { class: 'row', 'data-subscale': row.name });
    group.append(textAt(Profile.margin, y, row.name, 'start'));
    if (!row.entered) {
      const middle = (Profile.numbersLeft + Profile.intervalRight) / 2;
      group.append(textAt(middle, y, chart.notEntered, 'middle', { 'font-style': 'italic' }));
      svg.append(group);
      return;
    }
    group.append(textAt(Profile.rawScoreRight, y, row.rawScore, 'end'));
    group.append(textAt(Profile.prRight, y, row.pr, 'end'));
    group.append(textAt(Profile.intervalRight, y, intervalText(row), 'end'));
    const lowerX = x(row.lowerMark.position);
    const upperX = x(row.upperMark.position);
    group.append(svgElement('line', {
      class: 'bar', x1: lowerX, y1: y, x2: upperX, y2: y, stroke: '#000', 'stroke-width': Profile.barWidth,
    }));
    group.append(barEnd(row.lowerMark, lowerX, y, true));
    group.append(barEnd(row.upperMark, upperX, y, false));
    const prX = x(row.prMark.position);
    // A white rim keeps the marker apart from the bar's ends.
    group.append(svgElement('circle', {
      class: 'marker', cx: prX, cy: y, r: Profile.markerRadius, fill: '#000', stroke: '#fff', 'stroke-width': 1.5,
    }));
    if (row.prMark.beyond) group.append(beyondMark(prX, y, row.prMark.position < 0));
    svg.append(group);
  });
  return svg;
}

function showProfile(chart) {
  byId('profileView').replaceChildren(profileSvg(chart));
  byId('profilePanel').hidden = false;
}

function tableCell(name, text, className) {
  const cell = document.createElement(name);
  cell.textContent = text;
  if (className) cell.className = className;
  return cell;
}

// The computed case as a small table above the report: each subscale's raw
// score, PR and interval, narrow enough for a phone.
function showCaseTable(chart) {
  byId('caseCaption').textContent = chart.caption;
  const headings = [chart.nameHeading, chart.rawScoreHeading, chart.prHeading, chart.intervalHeading];
  byId('caseTable').querySelectorAll('thead th').forEach((cell, i) => { cell.textContent = headings[i]; });
  byId('caseTable').tBodies[0].replaceChildren(...chart.rows.map((row) => {
    const line = document.createElement('tr');
    line.append(tableCell('th', row.name));
    line.firstChild.scope = 'row';
    if (row.entered) {
      line.append(tableCell('td', row.rawScore), tableCell('td', row.pr), tableCell('td', intervalText(row), 'interval'));
    } else {
      const cell = tableCell('td', chart.notEntered, 'notEntered');
      cell.colSpan = 3;
      line.append(cell);
    }
    return line;
  }));
  byId('caseTable').hidden = false;
}

// The profile goes with the report it was drawn from.
function onClearResultsClicked() {
  byId('memoResults').value = '';
  byId('caseTable').hidden = true;
  byId('profileView').replaceChildren();
  byId('profilePanel').hidden = true;
}

function onSaveProfileClicked() {
  const svg = byId('profileView').querySelector('svg');
  if (!svg) return;
  const text = '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg) + '\n';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
  link.download = ProfileFileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function description() {
  const built = new Date(Module.buildStamp());
  const date = built.toLocaleDateString(navigator.language, { dateStyle: 'short' });
  const time = built.toLocaleTimeString(navigator.language, { timeStyle: 'medium' });
  return Module.description(date, time);
}

function connectHandlers() {
  byId('RadioGroup1').addEventListener('change', onScaleChosen);
  byId('cmdNormsFile').addEventListener('click', () => byId('normsFileInput').click());
  byId('normsFileInput').addEventListener('change', onNormsFileChosen);
  for (const field of scoreFields()) {
    field.addEventListener('keydown', onScoreKeyDown);
    field.addEventListener('beforeinput', onScoreBeforeInput);
    field.addEventListener('paste', onScorePasteOrDrop);
    field.addEventListener('drop', onScorePasteOrDrop);
    field.addEventListener('input', onScoreInput);
    field.addEventListener('compositionend', onScoreInput);
    field.addEventListener('keyup', onScoreKeyUp);
  }
  const notes = byId('memoComments');
  notes.addEventListener('focus', () => setNotesGrown(notesHaveSeveralLines()));
  notes.addEventListener('keyup', (event) => {
    if (event.key === 'Enter' || notesHaveSeveralLines()) setNotesGrown(true);
  });
  notes.addEventListener('blur', () => setNotesGrown(false));
  byId('frmTemplate').addEventListener('focusin', (event) => { lastWorksheetFocus = event.target; });
  byId('cmdCompute').addEventListener('click', onComputeClicked);
  byId('btnclearData').addEventListener('click', onClearDataClicked);
  byId('cmdSaveOutput').addEventListener('click', onSaveOutputClicked);
  byId('cmdClearResults').addEventListener('click', onClearResultsClicked);
  byId('mnuPrint').addEventListener('click', onPrintClicked);
  byId('mnuPrintSelection').addEventListener('click', onPrintSelectionClicked);
  byId('cmdReturn').addEventListener('click', onReturnClicked);
  byId('cmdSaveProfile').addEventListener('click', onSaveProfileClicked);
  byId('messageOk').addEventListener('click', () => byId('messageBox').close());
  byId('messageBox').addEventListener('mousedown', keepFocusOnOk);
}

function startWorksheet() {
  const title = Module.programTitle();
  document.title = title;
  byId('programTitle').textContent = title;
  byId('DescripFld').textContent = description();
  setScaleItems(Module.scales(), 0);
  setCaptions(Module.startCaptions());
  connectHandlers();
  document.body.dataset.ready = 'true';
  // The page opens at its top, with the title and the scale choice in view.
  byId('txtInput1').focus({ preventScroll: true });
}

Module.onRuntimeInitialized = startWorksheet;
