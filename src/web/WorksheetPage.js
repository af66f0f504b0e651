// The worksheet page: binds the core's rules (compiled to WebAssembly) to the
// form's controls. Everything stays in the page; nothing is sent or stored.
'use strict';

const ScoreFieldMaxLength = 6;
const HadsScale = 2;
const ResultsCaptionPrefix = 'Results viewer: ';
const SaveFileName = 'results.txt';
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
// closes, or back where it was; then afterClose runs.
function showMessage(title, text, focusTarget, afterClose) {
  const box = byId('messageBox');
  const returnTo = focusTarget || document.activeElement;
  byId('messageTitle').textContent = title;
  byId('messageText').textContent = text.replace(/\r/g, '\n');
  box.addEventListener('close', () => {
    if (returnTo && returnTo.focus) returnTo.focus();
    if (afterClose) afterClose();
  }, { once: true });
  box.showModal();
  byId('messageOk').focus();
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

// Ctrl with a letter types the letter's control character, which the filter
// refuses like the desktop does.
function onScoreKeyDown(event) {
  if (!event.ctrlKey || event.altKey || !/^[a-z]$/i.test(event.key)) return;
  const result = Module.filterKey(event.key.toUpperCase().charCodeAt(0) - 64);
  if (result.character === 0) {
    event.preventDefault();
    warnIfAny(result, event.target);
  }
}

// Typed text (from a keyboard or a phone's on-screen keys) goes through the
// filter; pasted text passes, as on the desktop.
function onScoreBeforeInput(event) {
  if (event.inputType !== 'insertText' || !event.data) return;
  const field = event.target;
  const { text, rejection } = filteredText(event.data);
  if (text === event.data) return;
  event.preventDefault();
  if (text) field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
  if (rejection) warnIfAny(rejection, field);
}

function onScoreKeyUp(event) {
  const field = event.target;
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

function onScaleChosen() {
  const scale = itemIndex('RadioGroup1');
  const captions = Module.fieldCaptions(scale);
  scoreFields().forEach((field) => { field.value = ''; });
  // Only the scales with a third subscale have a third caption.
  byId('row3').hidden = !captions[2];
  setCaptions(captions);
  byId('RadioGroup2').disabled = scale !== HadsScale;
  if (scale !== HadsScale) byId('txtInput1').focus();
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
  const separator = results.value === '' ? '' : '\n';
  results.value += separator + outcome.lines.join('\n');
  results.scrollTop = results.scrollHeight;
}

function showResults() {
  byId('frmTemplateResults').hidden = false;
  byId('frmTemplate').hidden = true;
  byId('resultsCaption').textContent = ResultsCaptionPrefix + Module.programTitle();
  byId('cmdReturn').focus();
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

function onPrintClicked() {
  byId('printArea').textContent = byId('memoResults').value + '\n';
  window.print();
}

function description() {
  const built = new Date(Module.buildStamp());
  const date = built.toLocaleDateString(navigator.language, { dateStyle: 'short' });
  const time = built.toLocaleTimeString(navigator.language, { timeStyle: 'medium' });
  return Module.description(date, time);
}

function connectHandlers() {
  byId('RadioGroup1').addEventListener('change', onScaleChosen);
  for (const field of scoreFields()) {
    field.addEventListener('keydown', onScoreKeyDown);
    field.addEventListener('beforeinput', onScoreBeforeInput);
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
  byId('cmdClearResults').addEventListener('click', () => { byId('memoResults').value = ''; });
  byId('mnuPrint').addEventListener('click', onPrintClicked);
  byId('cmdReturn').addEventListener('click', onReturnClicked);
  byId('messageOk').addEventListener('click', () => byId('messageBox').close());
}

function startWorksheet() {
  const title = Module.programTitle();
  document.title = title;
  byId('programTitle').textContent = title;
  byId('DescripFld').textContent = description();
  setCaptions(Module.startCaptions());
  connectHandlers();
  document.body.dataset.ready = 'true';
  byId('txtInput1').focus();
}

Module.onRuntimeInitialized = startWorksheet;
