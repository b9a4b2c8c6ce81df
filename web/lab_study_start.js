// The lab's study, the part every visit loads (with lab.js, in page.js,
// whose lab it wraps): Step back (its button, and Shift+S), the notice of
// contacts that can pass unseen, and the rest of the study (lab_study.js,
// with lab_study.css), loaded the first time a learner opens it, so that a
// first visit doesn't carry it. The program's side is web/lab_study.cpp:
// one command function, _ballsStudy, and the snapshot's study fields.
'use strict';

window.ballsLab = ((labOf) => (page) => {
  const lab = labOf(page);
  const { state } = page;
  const $ = (id) => document.getElementById(id);
  // The study, once loaded: what it shows after a command and a tick.
  const study = { shown() {}, ticked() {} };

  // On a paused page, the tick before the one shown, exactly.
  const back = $('study-back');
  function stepBack() {
    if (!page.paused() || state.seeking) return;
    if (Module._ballsStudy(3, 0, 0)) {
      page.update();
      page.announce('Stepped back');
    } else {
      $('announce').textContent = `No step back from tick ${state.tick}, where the run or its reversal began.`;
    }
  }
  back.addEventListener('click', stepBack);
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'S' || !event.shiftKey || event.repeat || event.ctrlKey || event.altKey || event.metaKey ||
      (event.target instanceof Element && event.target.closest('input, select, textarea'))) return;
    stepBack();
    event.preventDefault();
  });

  // Beside the scene, while some ball moves farther in a tick than the
  // whole reach across the smallest ball (world/contact_reach.h).
  const unseen = $('study-unseen');
  function showUnseen() {
    if (unseen.hidden === !state.unseen && !(state.unseen && page.paused())) return;
    unseen.hidden = !state.unseen;
    unseen.firstChild.textContent = `Contacts can pass unseen: at tick ${state.tick}, ball ${state.unseenBall} moves ` +
      `${state.unseenDistance}, more than its reach across the smallest ball, ${state.unseenReach}.`;
  }

  const details = $('study');
  details.addEventListener('toggle', () => {
    if (!details.open || study.asked) return;
    study.asked = true;
    document.head.append(Object.assign(document.createElement('link'), { rel: 'stylesheet', href: 'lab_study.css' }));
    const script = Object.assign(document.createElement('script'), { src: page.scriptURL('lab_study.js') });
    script.onload = () => {
      Object.assign(study, window.ballsStudy(page, lab, $('study-body')));
      study.shown();
    };
    document.body.append(script);
  });

  function shown() {
    back.disabled = !page.paused() || state.seeking === 1;
    showUnseen();
    study.shown();
  }
  return {
    ...lab,
    begin() { lab.begin(); shown(); },
    shown() { lab.shown(); shown(); },
    ticked() { lab.ticked(); showUnseen(); study.ticked(); },
    seekMoved() { lab.seekMoved(); if (!state.seeking) shown(); },
  };
})(window.ballsLab);
