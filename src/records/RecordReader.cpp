/*
 * Runs the load, search and redisplay jobs on a worker thread that polls three atomic request
 * flags and takes at most one job per turn: a load before a search, a search before a redisplay.
 * The request methods run on the GUI thread; each sets the store's busy flag and the job's inputs
 * before raising its flag. The worker clears the busy flag after each job.
 */
#include "records/RecordReader.h"

#include "records/JobView.h"
#include "records/RecordStore.h"
#include "search/FindStrings.h"

RecordReader::RecordReader(RecordStore& owner, JobView& view)
    : wxThread(wxTHREAD_JOINABLE), m_owner(owner), m_view(view), m_jobs(owner, view),
      m_conditions(new FindStrings)
{
    // If either step fails, m_started stays false and every request is refused from then on.
    m_started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

RecordReader::~RecordReader() = default;

bool RecordReader::RequestLoad(wxString path, RecordJobs::LoadSettings settings)
{
    if (!m_started || m_loadRequested)
        return false;
    m_owner.SetBusy(true);
    m_fileName = path;
    m_loadSettings = std::move(settings);
    // The flag is raised last, so a worker that sees it finds the path and settings already in
    // place.
    m_loadRequested = true;
    return true;
}

bool RecordReader::RequestSearch(const FindStrings& conditions, bool exclude)
{
    if (!m_started || m_searchRequested)
        return false;
    m_owner.SetBusy(true);
    m_exclude = exclude;
    *m_conditions = conditions;
    m_searchRequested = true;
    return true;
}

bool RecordReader::RequestRedisplay()
{
    if (!m_started || m_redisplayRequested)
        return false;
    m_owner.SetBusy(true);
    m_redisplayRequested = true;
    return true;
}

wxThread::ExitCode RecordReader::Entry()
{
    while (!m_view.IsClosing())
    {
        if (m_loadRequested)
        {
            wxString path = m_fileName;
            m_jobs.Load(path, m_loadSettings);
            // The flag drops only after the load, so a second load is refused while this one runs.
            m_loadRequested = false;
            m_owner.SetBusy(false);
        }
        else if (m_searchRequested)
        {
            // Taken before the flag drops, so a new request cannot change them mid-search.
            FindStrings conditions(*m_conditions);
            bool exclude = m_exclude;
            m_searchRequested = false;
            m_jobs.DoSearch(conditions, exclude, true);
            m_owner.SetBusy(false);
        }
        else if (m_redisplayRequested)
        {
            m_redisplayRequested = false;
            m_jobs.Redisplay();
            m_owner.SetBusy(false);
        }
        else
        {
            // With nothing requested, the closing flag is looked at again within about 10 ms.
            Sleep(10);
        }
    }
    return 0;
}
