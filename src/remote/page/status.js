// Fills the status page from status.json, asked for every second; the timeline picture
// is fetched again when the run's state or entry changes and every few seconds.
(function () {
    'use strict';

    var PollMs = 1000;
    var TimelineMs = 5000;
    var token = new URLSearchParams(window.location.search).get('token');
    var headers = token ? { 'Authorization': 'Bearer ' + token } : {};
    var shownKey = '';
    var timelineAt = 0;

    function el(id) { return document.getElementById(id); }

    function setText(id, text) {
        var node = el(id);
        if (node.textContent !== text)
            node.textContent = text;
    }

    function entryText(e, count) {
        if (!e)
            return '–';
        var parts = [e.position + ' / ' + count];
        var atom = [e.element, e.edge].filter(Boolean).join(' ');
        if (atom)
            parts.push(atom);
        if (e.holder)
            parts.push(document.body.dataset.holder + ' ' + e.holder);
        if (e.sample)
            parts.push(e.sample);
        if (e.file)
            parts.push(e.file);
        return parts.join(' · ');
    }

    // 24-hour time, as the end time is shown, whatever the browser's own language.
    function clockText(d) {
        if (isNaN(d.getTime()))
            return '–';
        return [d.getHours(), d.getMinutes(), d.getSeconds()].map(function (n) {
            return (n < 10 ? '0' : '') + n;
        }).join(':');
    }

    function fillList(id, items, none) {
        var list = el(id);
        var nodes = items.map(function (text) {
            var li = document.createElement('li');
            li.textContent = text;
            return li;
        });
        if (nodes.length === 0 && none) {
            var li = document.createElement('li');
            li.className = 'none';
            li.textContent = none;
            nodes.push(li);
        }
        list.replaceChildren.apply(list, nodes);
    }

    function show(s) {
        var state = el('state');
        state.dataset.state = s.state;
        setText('state', s.stateText);
        setText('reason', s.reason || '');
        setText('entry', entryText(s.entry, s.entries) + (s.step ? ', ' + s.step : ''));
        setText('stage', s.stageName || '–');
        setText('waits', s.waitsText || '–');
        setText('ends', s.endsText || '–');
        var percent = Math.round(100 * (s.progress || 0));
        el('progress').style.width = percent + '%';
        setText('percent', percent + ' %');
        fillList('alerts', s.alerts.map(function (a) { return a.text; }), document.body.dataset.none);
        fillList('log', s.log, '');
        setText('updated', clockText(new Date(s.taken)));
        document.title = s.stateText + ' – ' + entryText(s.entry, s.entries);
    }

    function fetchTimeline(path) {
        timelineAt = Date.now();
        fetch(path, { headers: headers, cache: 'no-store' })
            .then(function (r) { return r.ok ? r.text() : Promise.reject(r.status); })
            .then(function (text) {
                var doc = new DOMParser().parseFromString(text, 'image/svg+xml');
                if (doc.documentElement.nodeName === 'svg')
                    el('timeline').replaceChildren(document.importNode(doc.documentElement, true));
            })
            .catch(function () {});
    }

    function poll() {
        fetch('status.json', { headers: headers, cache: 'no-store' })
            .then(function (r) { return r.ok ? r.json() : Promise.reject(r.status); })
            .then(function (s) {
                el('offline').hidden = true;
                show(s);
                var key = s.state + ':' + (s.entry ? s.entry.position : 0);
                if (key !== shownKey || Date.now() - timelineAt >= TimelineMs) {
                    shownKey = key;
                    fetchTimeline(s.timeline.replace(/^\//, ''));
                }
            })
            .catch(function () { el('offline').hidden = false; })
            .then(function () { window.setTimeout(poll, PollMs); });
    }

    poll();
}());
